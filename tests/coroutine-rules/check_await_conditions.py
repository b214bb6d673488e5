#!/usr/bin/env python3
"""Keeps co_await out of the places g++ 12 miscompiles (foundation/Task.h says why): the
condition of an if, while, for or switch; an operand of &&, || or ?: (`and` and `or` too),
also when the co_await stands deeper inside it (in a call's argument, in parentheses); and an
expression that also builds a lambda with captures or a brace-initialised value, which g++ 12
destroys twice, the lambda awaited at once (`co_await [self]() -> Task<void> {...}()`) included.

A condition that declares its variable (`while (auto item = co_await next())`) and an
init-statement (`if (const bool gone = co_await abandoned(); gone)`) are fine: the result is
named before it is tested. So are a reference declared to the result (`auto&& r = co_await
f()`), a lambda or a braced value named in a statement of its own and then moved into the
awaited call, and a lambda without captures. Comments and literals are not read.

Every folder named must hold source files: a check that reads nothing fails rather than pass;
so does a source file it cannot read (a dangling link, a text that is not UTF-8), named.

Usage: check_await_conditions.py <folder>...
"""

import os
import re
import sys
from dataclasses import dataclass

SOURCE_SUFFIXES = (".h", ".cpp")
TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|&&|\|\||==|!=|<=|>=|\S")
OPENING = {"(": ")", "[": "]", "{": "}"}
CLOSING = {value: key for key, value in OPENING.items()}
SHORT_CIRCUIT = {"&&", "||", "?", "and", "or"}
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
# The tokens a `{` follows when it opens a block or a body rather than a braced value.
BODY_AFTER = {")", "]", ";", "{", "}", ":", "else", "do", "try", "mutable", "noexcept", "const", "override", "final"}
# Keywords whose parentheses hold a statement's parts, not an expression's operands.
STATEMENT_KEYWORDS = {"if", "while", "for", "switch", "catch", "constexpr"}
# Keywords an expression follows: a `[` after one opens a lambda, not a subscript.
EXPRESSION_KEYWORDS = {"co_await", "co_return", "co_yield", "return", "throw", "case"}
# Statements whose parentheses hold a condition.
CONDITION_KEYWORDS = {"if", "while", "for", "switch"}
# Tokens before which, leftwards, a full-expression cannot reach.
STATEMENT_STARTS = {";", ":", "else", "do", "try", "return", "co_return"}


@dataclass(frozen=True)
class Violation:
    path: str
    line: int
    message: str

    def __str__(self):
        return f"{self.path}:{self.line}: {self.message}"


def blank_comments_and_literals(text):
    """The text with comments, string and character literals turned to spaces; lines kept."""
    out = []
    index = 0
    length = len(text)
    while index < length:
        char = text[index]
        if text.startswith("//", index):
            end = text.find("\n", index)
            end = length if end < 0 else end
        elif text.startswith("/*", index):
            end = text.find("*/", index + 2)
            end = length if end < 0 else end + 2
        elif char == "R" and text.startswith('R"', index) and (index == 0 or not (text[index - 1].isalnum() or text[index - 1] == "_")):
            opening = text.find("(", index + 2)
            delimiter = text[index + 2:opening]
            end = text.find(")" + delimiter + '"', opening)
            end = length if end < 0 else end + len(delimiter) + 2
        elif char in "\"'" and not (char == "'" and index > 0 and text[index - 1].isalnum()):
            end = index + 1
            while end < length and text[end] != char and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            end = min(end + 1, length)
        else:
            out.append(char)
            index += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[index:end]))
        index = end
    return "".join(out)


def tokens_of(text):
    """(token, line) pairs of the text, comments and literals left out."""
    cleaned = blank_comments_and_literals(text)
    result = []
    line = 1
    position = 0
    for match in TOKEN.finditer(cleaned):
        line += cleaned.count("\n", position, match.start())
        position = match.start()
        result.append((match.group(), line))
    return result


def matching_close(tokens, start):
    """The index of the bracket closing the one at `start`, or len(tokens)."""
    depth = 0
    for index in range(start, len(tokens)):
        token = tokens[index][0]
        if token in OPENING:
            depth += 1
        elif token in CLOSING:
            depth -= 1
            if depth == 0:
                return index
    return len(tokens)


def declares(condition):
    """Whether a condition's tokens declare a variable: `type name = ...`."""
    depth = 0
    for index, (token, _) in enumerate(condition):
        if token in OPENING:
            depth += 1
        elif token in CLOSING:
            depth -= 1
        elif token == "=" and depth == 0:
            before = [t for t, _ in condition[:index]]
            return (len(before) >= 2 and re.fullmatch(r"[A-Za-z_]\w*", before[-1]) is not None
                    and not any(t in (".", "->", "(", "[") for t in before))
    return False


def statement_parts(inner):
    """The parts of a statement's parentheses, split at the semicolons outside brackets."""
    parts = [[]]
    depth = 0
    for inner_token in inner:
        if inner_token[0] in OPENING:
            depth += 1
        elif inner_token[0] in CLOSING:
            depth -= 1
        elif inner_token[0] == ";" and depth == 0:
            parts.append([])
            continue
        parts[-1].append(inner_token)
    return parts


def condition_of(keyword, inner):
    """The condition in the parentheses of an if, while, for or switch: after an init-statement,
    and a for's middle part (a range for has none)."""
    parts = statement_parts(inner)
    if keyword == "for":
        return parts[1] if len(parts) == 3 else []
    return parts[-1]


def condition_violations(tokens):
    found = []
    for index, (token, line) in enumerate(tokens):
        if token not in CONDITION_KEYWORDS or index + 1 >= len(tokens):
            continue
        start = index + 1
        if tokens[start][0] == "constexpr":
            start += 1
        if start >= len(tokens) or tokens[start][0] != "(":
            continue
        close = matching_close(tokens, start)
        # An init-statement names its result before the condition tests it.
        condition = condition_of(token, tokens[start + 1:close])
        awaits = [await_line for inner_token, await_line in condition if inner_token == "co_await"]
        if awaits and not declares(condition):
            article = "an" if token == "if" else "a"
            found.append((awaits[0], f"co_await in the condition of {article} {token}: name its result first"))
    return found


def opener_of(tokens, close):
    """The index of the bracket that the one at `close` closes, or -1."""
    depth = 0
    for index in range(close, -1, -1):
        token = tokens[index][0]
        if token in CLOSING:
            depth += 1
        elif token in OPENING:
            depth -= 1
            if depth == 0:
                return index
    return -1


def opens_body(tokens, index):
    """Whether the `{` at `index` opens a block or a function's or lambda's body (not a braced
    value): it follows `)`, `]`, a statement's end or a keyword, or a trailing `-> Type`."""
    previous = tokens[index - 1][0] if index > 0 else ";"
    if previous == "{":
        return opens_body(tokens, index - 1)  # a block in a block, or a braced value in one
    if previous in BODY_AFTER:
        return True
    for position in range(index - 1, -1, -1):
        token = tokens[position][0]
        if token == "->":
            return True
        if token in (")", ";", "{", "}", "=", "(", ","):
            return False
    return False


def ends_expression(tokens, index):
    """Whether the opening bracket at `index` bounds the expressions inside it: a body, or the
    parentheses of a statement (if, while, for, switch, catch)."""
    if index < 0:
        return True
    token = tokens[index][0]
    if token == "{":
        return opens_body(tokens, index)
    if token == "(":
        return index > 0 and tokens[index - 1][0] in STATEMENT_KEYWORDS
    return False


def full_expression(tokens, index):
    """(first, last) indexes of the full-expression the token at `index` stands in."""
    depth = 0
    position = index - 1
    while position >= 0:
        token = tokens[position][0]
        if token in CLOSING:
            # A block before the statement, or the parentheses of the if, while or for it is the
            # body of.
            if depth == 0 and token in ("}", ")") and ends_expression(tokens, opener_of(tokens, position)):
                break
            depth += 1
        elif token in OPENING:
            if depth == 0 and ends_expression(tokens, position):
                break
            depth = max(depth - 1, 0)
        elif depth == 0 and token in STATEMENT_STARTS:
            break
        position -= 1
    first = position + 1
    depth = 0
    position = index + 1
    while position < len(tokens):
        token = tokens[position][0]
        if token in OPENING:
            depth += 1
        elif token in CLOSING:
            if depth == 0:
                if ends_expression(tokens, opener_of(tokens, position)):
                    break
            else:
                depth -= 1
        elif depth == 0 and token == ";":
            break
        position += 1
    return first, position - 1


def declares_reference(tokens, index):
    """Whether the `&&` at `index` declares a reference (`auto&& r =`, `T&& r =`,
    `auto&& [a, b] =`) rather than joins two operands."""
    previous = tokens[index - 1][0] if index > 0 else ";"
    following = tokens[index + 1][0] if index + 1 < len(tokens) else ""
    after = tokens[index + 2][0] if index + 2 < len(tokens) else ""
    if tokens[index][0] != "&&":
        return False
    if previous == "auto":
        return True
    return ((IDENTIFIER.fullmatch(previous) is not None or previous == ">")
            and IDENTIFIER.fullmatch(following) is not None and after == "=")


def operand_violations(tokens):
    found = []
    for index, (token, line) in enumerate(tokens):
        if token != "co_await":
            continue
        operators = []
        # Leftwards and rightwards to the edges of each expression the co_await stands in,
        # from its own outwards to the full-expression: the arguments of a call and the inside
        # of parentheses are operands too.
        left, right = index, index
        while True:
            edges = []
            for step, origin in ((-1, left), (1, right)):
                depth = 0
                same_operand = True
                position = origin + step
                edge = None
                while 0 <= position < len(tokens):
                    current = tokens[position][0]
                    inward, outward = (CLOSING, OPENING) if step < 0 else (OPENING, CLOSING)
                    if current in inward:
                        depth += 1
                    elif current in outward:
                        if depth == 0:
                            edge = position
                            break
                        depth -= 1
                    elif depth == 0 and current == ";":
                        break
                    elif depth == 0 and current == ",":
                        same_operand = False
                    elif (depth == 0 and same_operand and current in SHORT_CIRCUIT
                          and not declares_reference(tokens, position)):
                        operators.append(current)
                    position += step
                edges.append(edge)
            left, right = edges
            if left is None or right is None or ends_expression(tokens, left):
                break
        if operators:
            found.append((line, f"co_await as an operand of {operators[0]}: name its result first"))
    return found


def lambda_captures(tokens, index):
    """The capture list's tokens when the `[` at `index` begins a lambda, else None."""
    previous = tokens[index - 1][0] if index > 0 else ";"
    following = tokens[index + 1][0] if index + 1 < len(tokens) else ""
    if previous in EXPRESSION_KEYWORDS:
        return tokens[index + 1:matching_close(tokens, index)]
    if "[" in (previous, following) or previous in (")", "]", ">") or IDENTIFIER.fullmatch(previous):
        return None  # a subscript, an attribute, or a structured binding after auto
    if previous in ("&", "&&") and index > 1 and tokens[index - 2][0] == "auto":
        return None
    return tokens[index + 1:matching_close(tokens, index)]


def temporary_violations(tokens):
    found = []
    seen = set()
    for index, (token, _) in enumerate(tokens):
        if token != "co_await":
            continue
        first, last = full_expression(tokens, index)
        if (first, last) in seen:
            continue
        seen.add((first, last))
        position = first
        while position <= last:
            current, line = tokens[position]
            captures = lambda_captures(tokens, position) if current == "[" else None
            if captures is not None:
                if captures:
                    found.append((line, "lambda with captures in an expression with co_await: name the lambda first"))
                # The lambda's body is code of its own: skip to its end.
                position = matching_close(tokens, position) + 1
                while position <= last and tokens[position][0] != "{":
                    if tokens[position][0] == "(":
                        position = matching_close(tokens, position)
                    position += 1
                position = matching_close(tokens, position) + 1
                continue
            if current == "{" and not opens_body(tokens, position):
                found.append((line, "braced value in an expression with co_await: name it first"))
            position += 1
    return found


def check_text(path, text):
    tokens = tokens_of(text)
    found = sorted(set(condition_violations(tokens) + operand_violations(tokens) + temporary_violations(tokens)))
    return [Violation(path, line, message) for line, message in found]


def read_source(path):
    """(the file's text, None), or (None, why it could not be read)."""
    try:
        with open(path, encoding="utf-8") as file:
            return file.read(), None
    except UnicodeDecodeError as error:
        return None, f"it is not UTF-8 text (byte {error.start})"
    except OSError as error:
        return None, error.strerror or str(error)


def check_tree(folders, unread=None, unreadable=None):
    """(violations, files checked); the folders that are missing or hold no source file are
    added to `unread` when given, and the source files that could not be read (a dangling link,
    a text that is not UTF-8) to `unreadable` as (path, why)."""
    violations = []
    checked = 0
    for folder in folders:
        checked_before = checked
        for directory, subdirectories, files in os.walk(folder):
            subdirectories.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                text, reason = read_source(path)
                if text is None:
                    if unreadable is not None:
                        unreadable.append((path, reason))
                    continue
                violations += check_text(path, text)
                checked += 1
        if unread is not None and checked == checked_before:
            unread.append(folder)
    return violations, checked


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    unread = []
    unreadable = []
    violations, checked = check_tree(arguments[1:], unread, unreadable)
    for violation in violations:
        print(violation)
    for path, reason in unreadable:
        print(f"{path}: could not be read, so it was not checked: {reason}")
    for folder in unread:
        reason = "is no folder" if not os.path.isdir(folder) else "holds no .h or .cpp file"
        print(f"{folder}: {reason}, so nothing in it was checked")
    if violations or unread or unreadable:
        print(f"co_await conditions: {len(violations)} violation(s), {len(unread)} folder(s) not read, "
              f"{len(unreadable)} file(s) not read, {checked} files checked")
        return 1
    print(f"co_await conditions: {checked} files checked, no violation")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
