#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qpn {

namespace engine {
class Database;
}
class RadioGroup;

// The conversion form: the previous version's installation folder, the
// numbering choice, and データ変換の実行, which runs OldDataConversion. The
// form closes after a conversion and stays open when it stopped.
class TConvData : public QDialog
{
    Q_OBJECT

public:
    // The data folder's database and the header table's (name or folder).
    TConvData(engine::Database &dataDatabase, const QString &headerDatabase, QWidget *parent = nullptr);
    ~TConvData() override;

    QFrame *Panel1;
    QLabel *Label3, *Label1, *Label6, *Label2, *Label4, *Label5, *Label7;
    QLineEdit *DirectoryEdit1;
    QToolButton *DirectoryEdit1Button;
    RadioGroup *RadioGroup1;
    QPushButton *Button1; // データ変換の実行
    QPushButton *BitBtn1; // キャンセル

    void FormActivate();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();

    engine::Database &m_data;
    QString m_headerDatabase;
    bool m_activated = false;
};

} // namespace qpn
