/*
 * Turns a caught exception into an error snapshot, rethrowing it inside a try block to learn its
 * type.
 */
#include "system/finder/CaughtErrorSnapshot.h"

#include "foundation/ExceptionDescription.h"

namespace sorvan {

NSErrorSnapshot caughtErrorSnapshot(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour, so null goes straight to the general
    // snapshot below.
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const Error& caught) {
            return NSErrorSnapshot(caught);
        } catch (...) {
        }
    }
    NSErrorSnapshot snapshot;
    snapshot.domain = QStringLiteral("Sorvan.UnexpectedError");
    snapshot.code = 1;
    snapshot.description = describeException(error, ExceptionRendering::reflecting);
    return snapshot;
}

} // namespace sorvan
