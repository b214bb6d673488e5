#pragma once

#include <QString>

namespace sorvan {

// A Scene's name as it is shown on one line among other text (cards, alerts, titles,
// messages); the saved name itself never changes. Each line break (CR LF counting as one),
// tab or vertical space becomes one space; other control characters and the direction
// embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069) are dropped; the
// rest is wrapped in a first-strong isolate (U+2068 ... U+2069), so neither the name's
// direction nor a right-to-left override inside it turns the text around it. An empty
// name stays empty.
QString workspaceDisplayName(const QString& name);

// The same name without the isolate, for a field that holds it alone on its line (the
// editor's name field): it reads as every other text shows it.
QString workspaceNameWithoutControls(const QString& name);

} // namespace sorvan
