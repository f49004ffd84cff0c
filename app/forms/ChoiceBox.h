#pragma once

#include <QComboBox>

#include <functional>

namespace qpn {

// An editable choice box whose list is filled the first time it is opened:
// reading the choices may take a while (a scan of the whole change log), and
// a value can be typed without them.
class ChoiceBox : public QComboBox
{
public:
    explicit ChoiceBox(QWidget *parent = nullptr);

    // Called once, before the list first shows; it fills this box (and any other).
    void setFiller(std::function<void()> filler) { m_filler = std::move(filler); }

    void showPopup() override;

private:
    std::function<void()> m_filler;
};

} // namespace qpn
