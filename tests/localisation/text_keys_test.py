#!/usr/bin/env python3
"""The text-key extractor against small source trees holding each kind of lookup."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "text-keys")


def extract(files, *options):
    with tempfile.TemporaryDirectory() as root:
        sources = os.path.join(root, "src")
        for name, text in files.items():
            path = os.path.join(sources, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(textwrap.dedent(text))
        result = subprocess.run([sys.executable, SCRIPT, "--sources", sources, *options],
                                capture_output=True, text=True, encoding="utf-8")
        return result


def keys(files):
    result = extract(files)
    if result.returncode != 0:
        raise AssertionError(result.stderr)
    lines = [line for line in result.stdout.splitlines() if line.startswith('"')]
    return [line.split('" = "')[0][1:] for line in lines]


class TextKeys(unittest.TestCase):
    def test_builder_calls_number_their_values_and_keep_literal_pieces(self):
        found = keys({"a/Texts.cpp": '''
            auto m = L10n::message("删除「", name, "」：", detail(x, y));
            auto n = L10n::message("屏幕 ", index + 1,
                                   " · " "已连接");
            auto o = L10n::message(QStringLiteral("只是值"), "后缀");
        '''})
        self.assertIn("删除「%1$@」：%2$@", found)
        self.assertIn("屏幕 %1$@ · 已连接", found)
        # A QStringLiteral inside the builder is a value; as a literal of its own it is a key.
        self.assertIn("%1$@后缀", found)
        self.assertIn("只是值", found)
        self.assertNotIn("删除「", found)

    def test_a_counted_message_has_a_key_for_its_form_for_one_thing(self):
        found = keys({"c/Count.cpp": '''
            auto a = L10n::counted(L10n::message("", n, " 个布局成员"), 0);
            auto b = counted(L10n::message("已排列 ", m, "/", n, " 项"), 1);
            auto c = L10n::message("", n, " 个位置");
        '''})
        self.assertIn("%1$@ 个布局成员", found)
        self.assertIn("%1$@ 个布局成员|one@1", found)
        self.assertIn("已排列 %1$@/%2$@ 项|one@2", found)
        self.assertIn("%1$@ 个位置", found)
        self.assertFalse([key for key in found if key.startswith("%1$@ 个位置|")])

    def test_wrappers_that_forward_their_pack_are_builders_too(self):
        found = keys({"b/Place.cpp": '''
            template <typename... Parts>
            QString localizedMessage(const Parts&... parts)
            {
                return L10n::text(L10n::message(parts...));
            }
            QString f() { return localizedMessage("多桌面 ", count); }
        '''})
        self.assertEqual(found, ["多桌面 %1$@"])

    def test_plain_literals_with_display_text_are_keys_and_the_rest_are_not(self):
        found = keys({"c/View.cpp": '''
            #include "中文.h"
            // "注释里的文字" is no key
            /* "块注释" neither */
            label->setText(lookUp(u"新建 " u"Scene"));
            tip = lookedUp(QStringLiteral("%1$@ · %2$@"), {a, b});
            log("apply complete duration_ms=%f");
            joined = a + QStringLiteral("：") + b;
            ready = L10n::Message(QStringLiteral("%1$@"), {text});
            other = message(parts, c);
            name = QStringLiteral("日本語"); // not a text key: a language's own name
            // not a text key: shown as it stands
            raw = QStringLiteral("签名不匹配=%1");
            escaped = QStringLiteral("引号\\"与\\u00e9");
        '''})
        self.assertEqual(sorted(found), sorted(["新建 Scene", "%1$@ · %2$@", '引号\\"与\u00e9']))

    def test_keys_made_from_an_enumeration_are_listed_from_its_cases(self):
        found = keys({
            "d/Kind.h": '''
                enum class WindowKind {
                    standard, // the usual one
                    dialog = 3,
                    panel,
                };
            ''',
            "d/Kind.cpp": '''
                // text keys: "窗口类型：" + WindowKind
                QString kindText(WindowKind kind) { return text(QStringLiteral("窗口类型：") + caseName(kind)); }
            ''',
        })
        self.assertEqual(sorted(found), ["窗口类型：", "窗口类型：dialog", "窗口类型：panel", "窗口类型：standard"])

    def test_an_announcement_naming_no_enumeration_fails_loudly(self):
        result = extract({"e/Bad.cpp": '// text keys: "前缀" + Missing\n'})
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Missing", result.stderr)

    def test_the_simulated_desktop_is_left_out_and_english_fills_the_values(self):
        with tempfile.NamedTemporaryFile("w", suffix=".strings", encoding="utf-8", delete=False) as english:
            english.write('/* c */\n"应用" = "Apply";\n')
        try:
            result = extract({"platform/sim/Names.cpp": 'n = QStringLiteral("隔空投送");\n',
                              "f/Use.cpp": 'a = text(u"应用"); b = text(u"取消");\n'},
                             "--english", english.name)
        finally:
            os.unlink(english.name)
        self.assertEqual(result.returncode, 0, result.stderr)
        entries = [line for line in result.stdout.splitlines() if line.startswith('"')]
        self.assertEqual(entries, ['"取消" = "";', '"应用" = "Apply";'])


if __name__ == "__main__":
    unittest.main()
