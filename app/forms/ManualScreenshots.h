#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qpn {

class Program;

// QPN2 --screenshot DIR: the pictures of the user guide, taken from the
// program's own windows over the register it was started on. Every form is
// opened through its menu button as a user would, shown, saved and closed
// through the modal seam, so no window waits for an answer; questions are
// answered with the choice that changes nothing (いいえ, キャンセル).
class ManualScreenshots
{
public:
    explicit ManualScreenshots(QString folder);

    // Starts the program (start-up included) and saves every picture of
    // UserGuide::WindowPictures(). Returns the pictures it could not save.
    QStringList run(Program &program);

private:
    void save(QWidget &widget, const QString &name);
    void settle() const;

    QString m_folder;
    QStringList m_saved;
};

} // namespace qpn
