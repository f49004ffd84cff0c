#pragma once

class QWidget;

namespace qpn {

// The password step of the start-up: yes when the user may go on. The forms it
// shows are owned by the window.
class PasswordCheck
{
public:
    virtual ~PasswordCheck() = default;
    virtual bool CheckPassword(QWidget *window = nullptr) = 0;
};

} // namespace qpn
