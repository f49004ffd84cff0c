#pragma once

#include <QString>

#include <exception>

namespace qpn {

// Where a failure happened, for the engineer reading a report; never part of
// the text the user is shown.
struct ErrorContext
{
    QString table;  // a table or a folder of tables
    QString file;   // a file being read or written
    int line = 0;   // 1-based line of that file, 0 when none
    QString column; // a column of the table or the file
    QString detail; // the underlying library's own words
};

// The one exception type of the program: every failure it raises derives from
// it. message() is the text shown to the user, as the program words it;
// context() says where, separately. Domain code only throws; a form or a
// command catches it in one place (Guarded and ShowFailure of lib/ShowFailure.h,
// cli::RunReported) and shows the message once. Code that ends an operation on
// a failure and goes on (a batch run stopping at an asset) shows it there.
class Error : public std::exception
{
public:
    // A refusal is a check of the user's data that failed (shown as a plain
    // message); a failure is anything that went wrong (shown in an error box).
    enum class Kind { Failure, Refusal };

    explicit Error(const QString &message, ErrorContext context = {}, Kind kind = Kind::Failure);

    Kind kind() const { return m_kind; }

    QString message() const { return m_message; }
    const ErrorContext &context() const { return m_context; }
    // The context as one line ("table=daicyoA line=3 column=ID"), empty when none.
    QString contextText() const;
    const char *what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_message;
    ErrorContext m_context;
    Kind m_kind;
    QByteArray m_bytes;
};

// The user's text of any exception: the message of an Error, what() of a
// standard one (with a fixed text for one that says nothing), a fixed text for
// anything else. Call from inside a catch block.
QString CurrentErrorMessage();

} // namespace qpn
