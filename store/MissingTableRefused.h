#pragma once

#include <QString>

#include <stdexcept>

namespace qpn {

// A table of the register is missing from a data folder whose other tables
// hold rows, and it was not to be created empty: the message names the file.
class MissingTableRefused : public std::runtime_error
{
public:
    explicit MissingTableRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qpn
