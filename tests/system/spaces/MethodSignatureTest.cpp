/*
 * Checks how Objective-C method type encodings are split into types, and which of them are
 * accepted as the shape of the move initialiser. The second test passes raw encodings, so text
 * that cannot be parsed has to come out as a refusal there.
 */
#include "system/spaces/MethodSignature.h"
#include "system/spaces/SorvanSpaceBridge.h"

#include <gtest/gtest.h>

namespace sorvan::test {
namespace {

TEST(MethodSignature, SplitsAnEncodingIntoReturnAndArgumentTypes)
{
    // The numbers are the frame size, 32, and the argument offsets 0, 8, 16 and 24; they are
    // dropped. The first two arguments are the receiver and the selector.
    EXPECT_EQ(MethodSignature::parse("@32@0:8@16Q24"), (MethodSignature{"@", {"@", ":", "@", "Q"}}));
    EXPECT_EQ(MethodSignature::parse("v@:"), (MethodSignature{"v", {"@", ":"}})) << "offsets are optional";
    EXPECT_EQ(MethodSignature::parse("r*24@0:8^{CGRect={CGPoint=dd}{CGSize=dd}}16"),
              (MethodSignature{"r*", {"@", ":", "^{CGRect={CGPoint=dd}{CGSize=dd}}"}}));
    EXPECT_EQ(MethodSignature::parse("@\"NSArray\"16@0:8"), (MethodSignature{"@\"NSArray\"", {"@", ":"}}));
    EXPECT_EQ(MethodSignature::parse("v24@0:8@?16"), (MethodSignature{"v", {"@", ":", "@?"}}));
    // Not every number is an offset: the 4 in [4i] and the 3 in b3 belong to their types, while
    // the 16 between them is dropped.
    EXPECT_EQ(MethodSignature::parse("v28@0:8[4i]16b3"), (MethodSignature{"v", {"@", ":", "[4i]", "b3"}}));
    for (const char* broken : {"", "@32@0:8{CGRect=dd", "@32@0:8[4i", "W16@0:8", "@32@0:8\"", "b"}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(MethodSignature::parse(broken), std::nullopt);
    }
}

TEST(MethodSignature, TheMoveInitialiserMustTakeAnObjectAndAnUnsigned64BitSpace)
{
    struct Case {
        const char* encoding;
        bool accepted;
    };
    // The accepted shape is an object returned and exactly four arguments: receiver, selector,
    // object and Q. Types are compared as whole strings, so a qualifier or a quoted class name is
    // enough to refuse, while missing offsets do no harm.
    const Case cases[] = {
        {"@32@0:8@16Q24", true},
        {"@@:@Q", true},
        {"@32@0:8@16I24", false},  // a 32-bit Space
        {"@32@0:8@16q24", false},  // a signed Space
        {"v32@0:8@16Q24", false},  // returns nothing
        {"@32@0:8^@16Q24", false}, // a pointer in place of the array
        {"r@32@0:8@16Q24", false}, // a qualified return type is not exactly an object
        {"@32@0:8@\"NSArray\"16Q24", false},
        {"@24@0:8@16", false},     // three arguments
        {"@40@0:8@16Q24Q32", false},
        {"", false},
        {"@32@0:8@16{Q24", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(SorvanSpaceBridge::hasInitialiserShape(c.encoding), c.accepted);
    }
}

} // namespace
} // namespace sorvan::test
