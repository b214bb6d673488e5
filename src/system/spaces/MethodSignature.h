#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace sorvan {

// The signature an object-runtime method type encoding describes: the return type and the
// argument types (receiver and selector first), each as its type text without the frame
// offset that follows it in the encoding. Type qualifiers stay part of the type ("r*").
struct MethodSignature {
    QByteArray returnType;
    std::vector<QByteArray> argumentTypes;

    // Nothing for an encoding that is empty or does not parse.
    static std::optional<MethodSignature> parse(QByteArrayView typeEncoding);

    friend bool operator==(const MethodSignature&, const MethodSignature&) = default;
};

} // namespace sorvan
