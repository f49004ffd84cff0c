#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qpn {

namespace engine {
class Table;
}
class RadioGroup;

// The backup form "データのバックアップ": the mode, the destination base
// (remembered in the header row's PathName2) and the destination it gives;
// 実　　行 runs the verified copy of the register folder.
class TdataBackUpB : public QDialog
{
    Q_OBJECT

public:
    // The header table (the data module's) and the register folder to copy.
    TdataBackUpB(engine::Table &head, const QString &baseFolder, QWidget *parent = nullptr);
    ~TdataBackUpB() override;

    // The clock the time-series folder is named from.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QFrame *Panel1;
    QLabel *Label6, *Label1, *Label5, *Label3, *Label4, *Label8, *Label7, *Label2;
    RadioGroup *RadioGroup1;
    QLineEdit *DirectoryEdit1;
    QToolButton *DirectoryEdit1Button;
    QLineEdit *Edit1;
    QPushButton *Button1; // 実行
    QPushButton *BitBtn1; // キャンセル

    void FormShow();
    void Button1Click();
    // Shows the destination for the base, mode and time as they are now.
    void RecomputeDestination();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void pickFolder();

    engine::Table &m_head;
    QString m_baseFolder;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    bool m_opened = false;
};

} // namespace qpn
