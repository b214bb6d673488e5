/*
 * Renders the application icon and the layout diagram in light and dark, then reads single pixels
 * and widget geometry to check what was drawn where. The fixture launches one application and
 * installs another on a simulated desktop, and both widgets draw their icons from that one source.
 * Expected colours are computed from the bundle identifier rather than written out, and expected
 * positions come from the diagram's static tile calculation at the widget's own size.
 */
#include "InstalledMail.h"

#include "editor/views/WorkspaceApplicationIcon.h"
#include "editor/views/WorkspaceLayoutDiagram.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "model/WorkspaceLayoutTemplate.h"
#include "platform/sim/SimCaptureFrame.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimApplicationIcons.h"
#include "views/testing/ViewTest.h"

#include <QLabel>

namespace sorvan::views {
namespace {

// Icons of the simulated desktop, where Notes runs and Mail is installed.
class EditorViews : public ViewTest {
protected:
    void SetUp() override
    {
        sim.launchApp(QStringLiteral("com.example.notes"));
        test::installMail(sim.desktop());
    }

    // Fills in nothing but the bundle identifier, so the process handed to the colour function
    // keeps its default values elsewhere.
    static std::uint32_t colourOf(const QString& bundleID)
    {
        sim::SimProcess owner;
        owner.bundleIdentifier = bundleID;
        return sim::simApplicationColour(owner);
    }

    // Declared before the icons, whose initialiser takes the address of this harness's desktop.
    sim::SimDesktopHarness sim{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    // The shared pointer has a deleter that does nothing, because the harness keeps ownership of
    // the desktop. The icons must therefore not be used once the harness is gone.
    std::shared_ptr<const platform::ApplicationIcons> icons =
        std::make_shared<sim::SimApplicationIcons>(std::shared_ptr<sim::SimDesktop>(&sim.desktop(), [](auto*) {}));
};

TEST_F(EditorViews, AnApplicationIconFitsItsFrameAndAnUnknownOneIsDashed)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QString suffix = appearance == Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        WorkspaceApplicationIcon known(icons, QStringLiteral("com.example.mail"));
        known.resize(38, 38);
        show(known, appearance);
        // Set again after showing, since the pixel coordinates below presume an image of 38 by 38.
        known.resize(38, 38);
        const QImage image = screenshot(known, QStringLiteral("installed") + suffix);
        ASSERT_EQ(image.size(), QSize(38, 38));
        // Near the top of the middle column. Both sides go through rgb(), which sets alpha to 255,
        // so just the colour channels are compared.
        EXPECT_EQ(image.pixelColor(19, 8).rgb(), QColor::fromRgb(colourOf(QStringLiteral("com.example.mail"))).rgb());

        WorkspaceApplicationIcon unknown(icons, QStringLiteral("com.example.unknown"));
        show(unknown, appearance);
        unknown.resize(38, 38);
        const QImage dashed = screenshot(unknown, QStringLiteral("unknown") + suffix);
        const QColor ground = ViewEnvironment::palette(appearance).color(QPalette::Window);
        EXPECT_EQ(dashed.pixelColor(19, 19), ground) << "an outline only";
        // Counts the pixels of row 2 that differ from the ground. Of 38, an absent edge would give
        // 0 and an unbroken one nearly the full row; 7 to 33 pass.
        int drawn = 0;
        for (int x = 0; x < 38; ++x) {
            drawn += dashed.pixelColor(x, 2) != ground ? 1 : 0;
        }
        EXPECT_GT(drawn, 6) << "the dashed edge";
        EXPECT_LT(drawn, 34) << "with gaps";
    }
}

TEST_F(EditorViews, ADiagramPutsEachMembersIconOnItsTile)
{
    const std::vector<QUuid> leaves{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    const WorkspaceLayoutDefinition layout =
        *makeLayoutDefinition(WorkspaceLayoutTemplate::oneAboveTwoBelow, leaves);
    // The middle leaf gets no member, so three tiles carry two icons.
    WorkspaceMemberDefinition notes;
    notes.applicationBundleIdentifier = QStringLiteral("com.example.notes");
    notes.layoutLeafID = leaves[0];
    WorkspaceMemberDefinition mail = notes;
    mail.applicationBundleIdentifier = QStringLiteral("com.example.mail");
    mail.layoutLeafID = leaves[2];

    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        WorkspaceLayoutDiagram diagram(icons);
        // Fixed, so that showing the diagram cannot change the size the tiles are computed for
        // below.
        diagram.setFixedSize(180, 112);
        diagram.setLayout(layout, {notes, mail});
        show(diagram, appearance);
        const QImage image =
            screenshot(diagram, appearance == Appearance::dark ? QStringLiteral("members-dark") : QStringLiteral("members-light"));
        ASSERT_EQ(diagram.icons().size(), 2u);
        EXPECT_EQ(diagram.icons()[0]->bundleID(), QStringLiteral("com.example.notes"));
        EXPECT_EQ(diagram.icons()[0]->size(), QSize(24, 24));
        const auto tiles = WorkspaceLayoutDiagram::tiles(layout, {notes, mail}, QSizeF(180, 112));
        // Icons skip empty leaves while tiles do not, so icon 1 belongs to tile 2. QRectF keeps
        // half pixels that QRect::center() would round away.
        EXPECT_EQ(QRectF(diagram.icons()[1]->geometry()).center(), tiles[2].frame.center());
        // Left of the icon's letter: its ground.
        EXPECT_EQ(image.pixelColor((tiles[2].frame.center() - QPointF(8, 0)).toPoint()).rgb(),
                  QColor::fromRgb(colourOf(QStringLiteral("com.example.mail"))).rgb());
    }
}

} // namespace
} // namespace sorvan::views
