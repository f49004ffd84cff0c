#pragma once

#include "lib/Error.h"

namespace qpn {

// Shows a failure to the user once, through the dialog seam: a refusal (a
// check of the user's data) as a plain message, any other failure in an error
// box. The form layer's one way of showing what the domain code threw.
void ShowFailure(const Error &error);

// The same for the exception being handled, of any type; call from inside a
// catch block.
void ShowCurrentFailure();

// Runs a handler's body; an Error it throws is shown once and the handler ends
// there (false). Anything else is a fault of the program and passes on, to the
// application's last net or to a test.
template <typename Body>
bool Guarded(Body &&body)
{
    try {
        body();
        return true;
    } catch (const Error &error) {
        ShowFailure(error);
        return false;
    }
}

} // namespace qpn
