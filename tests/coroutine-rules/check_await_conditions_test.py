#!/usr/bin/env python3
"""The co_await check on small pieces of code: every form g++ 12 miscompiles is caught on its
line, and the ways of naming the result, the lambda or the braced value first pass."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_await_conditions  # noqa: E402

# (name, code, the line reported); the code stands in a coroutine's body.
CAUGHT = [
    ("if", "if (co_await ready())\n    co_return;", 1),
    ("negated if", "if (!co_await owns(closes, \"attach\"))\n    co_return;", 1),
    ("compared", "if (co_await count() == 2)\n    co_return;", 1),
    ("inside a call", "if (isGood(co_await read()))\n    co_return;", 1),
    ("while", "while (co_await more())\n    step();", 1),
    ("do while", "do {\n    step();\n} while (!co_await done());", 3),
    ("condition after an init-statement", "if (const int a = 1; co_await ready(a))\n    co_return;", 1),
    ("condition on a later line", "if (first\n    && !co_await owns(closes))\n    co_return;", 2),
    ("assigned in the condition", "if (ok = co_await ready())\n    co_return;", 1),
    ("member assigned in the condition", "if (state.ok = co_await ready())\n    co_return;", 1),
    ("right of &&", "const bool woken = !cancelled && co_await waiter->wait();", 1),
    ("left of ||", "const bool gone = co_await abandoned() || closed;", 1),
    ("ternary", "out.push_back(co_await isCancelled() ? \"yes\" : \"no\");", 1),
    ("ternary branch", "const int n = wide ? co_await count() : 0;", 1),
    ("ternary branch inside a call",
     "const QString words = permission\n    ? denied()\n    : presenceText(co_await readPresence());", 3),
    ("ternary condition inside a call", "const int n = isLong(co_await words()) ? 1 : 2;", 1),
    ("parenthesised ternary branch", "const QString w = a ? b : (co_await words());", 1),
    ("right of || inside a call", "const bool b = flag || isLong(co_await words());", 1),
    ("lambda with captures", "co_await access->isolated([id](Access& a) { return a.inspect(id); });", 1),
    ("lambda moving its captures on a later line",
     "const auto found =\n    co_await invokeOn(executor, [list = std::move(list)] { return scan(list); });", 2),
    ("lambda capturing this", "const bool idle = co_await pollUntil(clock, [this] { return !busy_; });", 1),
    ("lambda with captures beside the co_await", "const int n = callNow([counted] { return 1; }) + co_await count();", 1),
    ("braced argument", "co_await repository->apply(Request{id, revision});", 1),
    ("braced element holding the co_await", "images.push_back({screen, co_await screenshot(filter)});", 1),
    ("empty braces", "const Prepared now = co_await prepare(application, {}, false);", 1),
    ("declared with braces", "const Holder held{co_await words()};", 1),
    ("braces on a later line", "co_await record(member,\n              {});", 2),
    ("braces after co_return", "co_return Holder{co_await words()};", 1),
    ("braces in braces", "const Holder held{{co_await words()}};", 1),
    ("lambda with captures awaited at once", "co_await [self]() -> Task<void> {\n    co_await self->run();\n}();", 1),
    ("lambda with captures awaited after co_return",
     "co_return co_await [this]() -> Task<int> {\n    co_return co_await count();\n}();", 1),
    ("lambda with captures awaited in a declaration", "const int n = co_await [&] { return count(); }();", 1),
    ("for condition", "for (int i = 0; co_await more(i); ++i)\n    step();", 1),
    ("for condition without init", "for (;!co_await done();)\n    step();", 1),
    ("switch", "switch (co_await next()) {\ncase 1:\n    break;\n}", 1),
    ("switch after an init-statement", "switch (const int a = 1; co_await kind(a)) {\ndefault:\n    break;\n}", 1),
    ("right of and", "const bool woken = !cancelled and co_await waiter->wait();", 1),
    ("left of or", "const bool gone = co_await abandoned() or closed;", 1),
    ("and in a condition on a later line", "if (ready and\n    isGood(co_await read()))\n    co_return;", 2),
]

PASSING = [
    ("named first", "const bool ok = co_await ready();\nif (!ok)\n    co_return;"),
    ("declared in the condition", "while (std::optional<Event> event = co_await group.next())\n    use(*event);"),
    ("declared with auto", "while (auto item = co_await next())\n    use(*item);"),
    ("init-statement", "if (const bool gone = co_await abandoned(); gone)\n    co_return;"),
    ("in the body of an if", "if (ready)\n    co_await step(a && b);"),
    ("awaiting an operator ||", "const auto first = co_await (answered() || clock.sleep(bound));"),
    ("&& in an argument", "co_await apply(a && b, c ? d : e);"),
    ("after a ternary statement", "const int n = wide ? 2 : 1;\nco_await step(n);"),
    ("in a comment", "// if (co_await ready()) is miscompiled\n/* so is a && co_await b */"),
    ("in a string", "log(\"if (co_await ready())\");\nlog(R\"(a && co_await b)\");"),
    ("if without co_await", "if (a && b)\n    return;"),
    ("lambda named first",
     "auto inspect = [id](Access& a) { return a.inspect(id); };\nfresh = co_await access->isolated(std::move(inspect));"),
    ("lambda without captures", "co_await invokeOn(executor, [] { return Draft{1, 2}; });"),
    ("lambda with a trailing return type", "co_await invokeOn(executor, []() -> Draft { return {1, 2}; });"),
    ("braced value named first", "const Request request{id, revision};\nco_await repository->apply(request);"),
    ("co_await in the body of a lambda with captures",
     "spawn(executor, [self](Holder held) -> Task<void> {\n    co_await self->run(held);\n});"),
    ("statement after a block", "for (const Item& item : items) {\n    use(Holder{item});\n}\nco_await step();"),
    ("block after the statement", "co_await step();\nif (ready) {\n    use(Holder{1});\n}"),
    ("body of an if with a lambda in its condition",
     "if (std::any_of(items.begin(), items.end(), [id](int item) { return item == id; }))\n    co_await step();"),
    ("block in a block", "{\n    {\n        co_await step();\n    }\n}"),
    ("structured binding", "const auto [first, second] = co_await pairOf();"),
    ("structured binding by reference", "auto& [first, second] = co_await pairOf();"),
    ("subscript", "const int n = co_await count(items[index]);"),
    ("case label", "switch (step) {\ncase Step::first:\n    co_await first();\n    break;\n}"),
    ("rvalue reference to the result", "auto&& result = co_await pairOf();"),
    ("named rvalue reference type", "std::vector<Item>&& items = co_await listOf();"),
    ("structured binding by rvalue reference", "auto&& [first, second] = co_await pairOf();"),
    ("declared in a for condition", "for (; auto item = co_await next();)\n    use(*item);"),
    ("for's body and increment", "for (int i = 0; i < n; ++i)\n    co_await step(i);"),
    ("range for over a named result", "const auto items = co_await listOf();\nfor (const Item& item : items)\n    co_await step(item);"),
    ("declared in a switch", "switch (const int kind = co_await next(); kind) {\ndefault:\n    break;\n}"),
    ("lambda without captures awaited at once", "co_await []() -> Task<void> {\n    co_return;\n}();"),
]


class CheckAwaitConditionsTest(unittest.TestCase):
    def test_each_miscompiled_form_is_caught_on_its_line(self):
        for name, code, line in CAUGHT:
            with self.subTest(name):
                violations = check_await_conditions.check_text("Piece.cpp", code + "\n")
                self.assertEqual([violation.line for violation in violations][:1], [line], violations)

    def test_a_result_named_first_passes(self):
        for name, code in PASSING:
            with self.subTest(name):
                self.assertEqual(check_await_conditions.check_text("Piece.cpp", code + "\n"), [])

    def test_the_tree_check_names_the_file_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "session"))
            with open(os.path.join(root, "session", "Flow.cpp"), "w", encoding="utf-8") as file:
                file.write("Task<void> run()\n{\n    if (!co_await owns())\n        co_return;\n}\n")
            with open(os.path.join(root, "session", "Notes.txt"), "w", encoding="utf-8") as file:
                file.write("if (co_await owns())\n")
            violations, checked = check_await_conditions.check_tree([root])
            self.assertEqual(checked, 1)
            self.assertEqual([(os.path.relpath(v.path, root), v.line) for v in violations],
                             [(os.path.join("session", "Flow.cpp"), 3)])
            self.assertEqual(check_await_conditions.main(["check", root]), 1)

    def test_the_message_names_the_statement_with_its_article(self):
        # (the statement, the code, the words of its message)
        cases = [
            ("if", "if (co_await ready())\n    co_return;", "the condition of an if"),
            ("while", "while (co_await more())\n    step();", "the condition of a while"),
            ("for", "for (; co_await more();)\n    step();", "the condition of a for"),
            ("switch", "switch (co_await kind()) {\ndefault:\n    break;\n}", "the condition of a switch"),
        ]
        for name, code, words in cases:
            with self.subTest(name):
                violations = check_await_conditions.check_text("Piece.cpp", code + "\n")
                self.assertEqual(len(violations), 1, violations)
                self.assertIn(words + ":", violations[0].message)

    def test_a_source_that_cannot_be_read_is_named_and_fails(self):
        # (name, how the unreadable source is made in the folder, words its line gives)
        def not_utf8(folder):
            with open(os.path.join(folder, "Latin.cpp"), "wb") as file:
                file.write(b"// caf\xe9\nTask<void> run()\n{\n    co_await step();\n}\n")
            return "Latin.cpp", "not UTF-8"

        def dangling_link(folder):
            os.symlink(os.path.join(folder, "gone.cpp"), os.path.join(folder, "Linked.cpp"))
            return "Linked.cpp", "No such file"

        for name, make in [("not UTF-8", not_utf8), ("dangling link", dangling_link)]:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                with open(os.path.join(root, "Flow.cpp"), "w", encoding="utf-8") as file:
                    file.write("Task<void> run()\n{\n    co_await step();\n}\n")
                file_name, words = make(root)
                output = io.StringIO()
                with contextlib.redirect_stdout(output):
                    status = check_await_conditions.main(["check", root])
                self.assertEqual(status, 1, output.getvalue())
                lines = [line for line in output.getvalue().splitlines()
                         if line.startswith(os.path.join(root, file_name) + ":")]
                self.assertEqual(len(lines), 1, output.getvalue())
                self.assertIn("could not be read", lines[0])
                self.assertIn(words, lines[0])

    def test_a_folder_missing_or_without_source_fails(self):
        # (name, the folders made under the root with their files, the folders checked)
        cases = [
            ("missing folder", {"src": ["Flow.cpp"]}, ["src", "sorce"]),
            ("empty folder", {"src": ["Flow.cpp"], "bench": []}, ["src", "bench"]),
            ("folder without source", {"src": ["Flow.cpp"], "tests": ["notes.txt"]}, ["src", "tests"]),
            ("file named as a folder", {"src": ["Flow.cpp"]}, ["src", "src/Flow.cpp"]),
        ]
        for name, made, checked in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for folder, files in made.items():
                    os.makedirs(os.path.join(root, folder))
                    for file_name in files:
                        with open(os.path.join(root, folder, file_name), "w", encoding="utf-8") as file:
                            file.write("Task<void> run()\n{\n    co_await step();\n}\n")
                arguments = ["check"] + [os.path.join(root, folder) for folder in checked]
                self.assertEqual(check_await_conditions.main(arguments), 1)
                self.assertEqual(check_await_conditions.main(["check", os.path.join(root, "src")]), 0)


if __name__ == "__main__":
    unittest.main()
