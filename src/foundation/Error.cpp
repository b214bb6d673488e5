#include "foundation/Error.h"

#include <string>

namespace sorvan {

const char* Error::what() const noexcept
{
    // Kept per thread so the pointer stays valid until this thread asks again.
    thread_local std::string text;
    try {
        text = (domain() + QStringLiteral(" ") + QString::number(code()) + QStringLiteral(": ")
                + localizedDescription().key)
                   .toStdString();
    } catch (...) {
        text = "sorvan::Error";
    }
    return text.c_str();
}

} // namespace sorvan
