#!/usr/bin/env python3
"""Keeps co_await out of the places g++ 12 miscompiles (foundation/Task.h says why): the
condition of an if or while, and an operand of &&, || or ?: anywhere.

A condition that declares its variable (`while (auto item = co_await next())`) and an if's
init-statement (`if (const bool gone = co_await abandoned(); gone)`) are fine: the result is
named before it is tested. Comments and literals are not read.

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
SHORT_CIRCUIT = {"&&", "||", "?"}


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


def condition_violations(tokens):
    found = []
    for index, (token, line) in enumerate(tokens):
        if token not in ("if", "while") or index + 1 >= len(tokens):
            continue
        start = index + 1
        if tokens[start][0] == "constexpr":
            start += 1
        if start >= len(tokens) or tokens[start][0] != "(":
            continue
        close = matching_close(tokens, start)
        inner = tokens[start + 1:close]
        # An if's init-statement names its result before the condition tests it.
        depth = 0
        condition_start = 0
        for position, (inner_token, _) in enumerate(inner):
            if inner_token in OPENING:
                depth += 1
            elif inner_token in CLOSING:
                depth -= 1
            elif inner_token == ";" and depth == 0:
                condition_start = position + 1
        condition = inner[condition_start:]
        awaits = [await_line for inner_token, await_line in condition if inner_token == "co_await"]
        if awaits and not declares(condition):
            found.append((awaits[0], f"co_await in the condition of an {token}: name its result first"))
    return found


def operand_violations(tokens):
    found = []
    for index, (token, line) in enumerate(tokens):
        if token != "co_await":
            continue
        operators = []
        # Leftwards and rightwards to the edges of the expression the co_await stands in.
        for step in (-1, 1):
            depth = 0
            position = index + step
            while 0 <= position < len(tokens):
                current = tokens[position][0]
                inward, outward = (CLOSING, OPENING) if step < 0 else (OPENING, CLOSING)
                if current in inward:
                    depth += 1
                elif current in outward:
                    if depth == 0:
                        break
                    depth -= 1
                elif depth == 0 and current in (";", ","):
                    break
                elif depth == 0 and current in SHORT_CIRCUIT:
                    operators.append(current)
                position += step
        if operators:
            found.append((line, f"co_await as an operand of {operators[0]}: name its result first"))
    return found


def check_text(path, text):
    tokens = tokens_of(text)
    found = sorted(set(condition_violations(tokens) + operand_violations(tokens)))
    return [Violation(path, line, message) for line, message in found]


def check_tree(folders):
    violations = []
    checked = 0
    for folder in folders:
        for directory, subdirectories, files in os.walk(folder):
            subdirectories.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as file:
                    violations += check_text(path, file.read())
                checked += 1
    return violations, checked


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    violations, checked = check_tree(arguments[1:])
    for violation in violations:
        print(violation)
    if violations:
        print(f"co_await conditions: {len(violations)} violation(s)")
        return 1
    print(f"co_await conditions: {checked} files checked, no violation")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
