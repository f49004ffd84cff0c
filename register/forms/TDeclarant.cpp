/*
 * Dialog that edits the six declarant values through a DeclarantEntry built on the caller's
 * HeaderSettings. The constructor fills the six line edits from DeclarantEntry::texts(), and 登録
 * collects their texts and hands them to DeclarantEntry::store. Both directions match texts to
 * boxes by position only, so edits() fixes the order for loading and storing alike.
 */
#include "register/forms/TDeclarant.h"

#include "lib/ShowFailure.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qpn {

namespace {

QLineEdit *NamedEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TDeclarant::TDeclarant(HeaderSettings &settings, QWidget *parent)
    : QDialog(parent), EditRepresentative(NamedEdit(QStringLiteral("EditRepresentative"), this)),
      EditCorporateNumber(NamedEdit(QStringLiteral("EditCorporateNumber"), this)),
      EditBusiness(NamedEdit(QStringLiteral("EditBusiness"), this)),
      EditBusinessStart(NamedEdit(QStringLiteral("EditBusinessStart"), this)),
      EditContact(NamedEdit(QStringLiteral("EditContact"), this)),
      EditContactPhone(NamedEdit(QStringLiteral("EditContactPhone"), this)),
      BitBtnOK(new QPushButton(QStringLiteral("登録"), this)),
      BitBtnCancel(new QPushButton(QStringLiteral("キャンセル"), this)), m_entry(settings)
{
    setObjectName(QStringLiteral("TDeclarant"));
    setWindowTitle(QStringLiteral("申告者の情報"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    EditCorporateNumber->setPlaceholderText(QStringLiteral("13桁"));
    EditBusinessStart->setPlaceholderText(QStringLiteral("2001/04"));
    // These three boxes take digits and punctuation, so the input method is switched off for them.
    for (QLineEdit *edit : {EditCorporateNumber, EditBusinessStart, EditContactPhone})
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("代表者"), EditRepresentative);
    form->addRow(QStringLiteral("法人番号"), EditCorporateNumber);
    form->addRow(QStringLiteral("事業種目"), EditBusiness);
    form->addRow(QStringLiteral("事業開始年月"), EditBusinessStart);
    form->addRow(QStringLiteral("担当者"), EditContact);
    form->addRow(QStringLiteral("担当者の電話"), EditContactPhone);
    auto *note = new QLabel(QStringLiteral("償却資産申告書（総括表）に印刷します。郵便番号・住所・電話は初期設定の値です。"), this);
    note->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // texts.value(i) gives an empty string when the entry holds fewer texts than there are boxes,
    // so a short list leaves the remaining boxes empty.
    const QStringList texts = m_entry.texts();
    const QList<QLineEdit *> all = edits();
    for (int i = 0; i < all.size(); ++i)
        all.at(i)->setText(texts.value(i));

    connect(BitBtnOK, &QPushButton::clicked, this, &TDeclarant::BitBtnOKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<QLineEdit *> TDeclarant::edits() const
{
    return {EditRepresentative, EditCorporateNumber, EditBusiness, EditBusinessStart, EditContact, EditContactPhone};
}

void TDeclarant::BitBtnOKClick()
{
    QStringList typed;
    for (const QLineEdit *edit : edits())
        typed << edit->text();
    // The dialog is accepted only when Guarded reports that the store finished; otherwise it stays
    // open with the typed texts for a correction.
    if (Guarded([&] { m_entry.store(typed); }))
        accept();
}

} // namespace qpn
