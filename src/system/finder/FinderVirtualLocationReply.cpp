/*
 * Recognises a window showing a place that is no folder: the shape of the answer's object
 * specifier is checked first, and the window's name decides which place it is only after a full
 * match.
 */
#include "system/finder/FinderVirtualLocationReply.h"

#include "platform/AppleEventCodes.h"
#include "platform/FinderScripting.h"

namespace sorvan {

namespace Key = platform::ObjectSpecifierKey;
namespace AppleEventType = platform::AppleEventType;

std::optional<FinderVirtualLocation> matchVirtualLocationReply(const platform::AppleEventDescriptor& directObject,
                                                               const QString& windowName,
                                                               const FinderVirtualLocationTable& names)
{
    if (directObject.type() != AppleEventType::objectSpecifier)
        return std::nullopt;
    const auto want = directObject.descriptorForKeyword(Key::desiredClass);
    const auto from = directObject.descriptorForKeyword(Key::container);
    const auto form = directObject.descriptorForKeyword(Key::keyForm);
    const auto seld = directObject.descriptorForKeyword(Key::keyData);
    // Each part is tested for presence before its type is read. The container has to be there as a
    // descriptor of type null; an absent one does not match.
    if (!want || want->type() != AppleEventType::typeCode
        || want->typeCodeValue() != platform::FinderScripting::Class::alias || !from
        || from->type() != AppleEventType::null || !form || form->type() != AppleEventType::enumerated
        || form->enumCodeValue() != platform::ObjectSpecifierForm::name || !seld) {
        return std::nullopt;
    }
    const std::optional<QString> name = seld->stringValue();
    // Unreadable text and a real name both end here, so a named alias gives nothing even when the
    // window's name is in the table.
    if (!name || !name->isEmpty())
        return std::nullopt;
    const auto found = names.find(windowName);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

} // namespace sorvan
