#include "repository/WorkspaceContentFingerprint.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

namespace sorvan {

void failContentEncoding(const json::EncodeError& error)
{
    throw WorkspaceRepositoryError::invalidDocument(L10n::text(
        L10n::Message(QStringLiteral("无法编码操作内容：%1$@"), {L10n::localizedDescription(error)})));
}

} // namespace sorvan
