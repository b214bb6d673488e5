/*
 * Reports, for the contentFingerprint template, a record the encoder refuses, so that the header
 * needs no localisation includes.
 */
#include "repository/WorkspaceContentFingerprint.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceValidationFailure.h"

namespace sorvan {

void failContentEncoding(const json::EncodeError& error)
{
    validation::failInvalid(QStringLiteral("无法编码操作内容：%1$@"), {L10n::localizedDescription(error)});
}

} // namespace sorvan
