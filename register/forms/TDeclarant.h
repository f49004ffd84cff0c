#pragma once

#include "register/DeclarantEntry.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qpn {

class HeaderSettings;

// "申告者の情報": the declarant of the depreciable-asset return, reached from
// 初期設定. 登録 takes the typed values into the header row that 初期設定 holds
// open (saved when it closes); a value that cannot be taken is shown and the
// form stays open.
class TDeclarant : public QDialog
{
    Q_OBJECT

public:
    TDeclarant(HeaderSettings &settings, QWidget *parent = nullptr);

    // 代表者, 法人番号, 事業種目, 事業開始年月, 担当者, 担当者の電話.
    QLineEdit *EditRepresentative, *EditCorporateNumber, *EditBusiness, *EditBusinessStart, *EditContact,
        *EditContactPhone;
    QPushButton *BitBtnOK, *BitBtnCancel;

    void BitBtnOKClick();

private:
    QList<QLineEdit *> edits() const;

    DeclarantEntry m_entry;
};

} // namespace qpn
