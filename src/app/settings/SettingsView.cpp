/*
 * Builds the settings content once, with blank labels, then fills it and keeps it in step with the
 * language, the stored defaults and the accessibility permission. A choice in the picker goes to
 * the language controller; the new texts come back through the observer of the resolved language,
 * and the picker's selection through the observer of the defaults. The permission is read again
 * whenever the view is shown, the application becomes active, trust changes or the grant button is
 * pressed. Changes of text or visibility end in fitHeight, because the view's size is fixed and
 * would not follow them by itself.
 */
#include "app/settings/SettingsView.h"

#include "app/settings/SettingsWindowRegistration.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "localisation/controller/LanguageController.h"
#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"
#include "views/Appearance.h"
#include "views/LineBreaks.h"
#include "views/SymbolLabel.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanBrandMark.h"
#include "views/theme/SorvanFocusRing.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace sorvan {

namespace {

// Marks the labels drawn in the secondary colour of the view's appearance.
constexpr const char* secondaryProperty = "sorvanSecondaryText";

// The keys are the Chinese texts themselves, held as UTF-8 bytes. The lookup happens at the call,
// so a widget keeps the language it was filled in until its text is set again.
QString text(const char* key, QStringList arguments = {})
{
    return L10n::text(L10n::Message(QString::fromUtf8(key), std::move(arguments)));
}

// The label is only marked here; applyAppearance finds the mark and sets the colour.
QLabel* secondaryLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(views::systemFont(12));
    label->setProperty(secondaryProperty, true);
    return label;
}

// A label's new text invalidates only the top layout of its widget; the rows nested in it keep
// the heights they cached for this width, so the wrapped texts' new height would go unseen.
void invalidateNested(QLayout& layout)
{
    // Goes down into nested layouts before invalidating the one that holds them. Items that are
    // widgets or spacers have no layout of their own and are passed over.
    for (int index = 0; index < layout.count(); ++index) {
        if (QLayout* nested = layout.itemAt(index)->layout())
            invalidateNested(*nested);
    }
    layout.invalidate();
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

} // namespace

SettingsView::SettingsView(SettingsViewServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    // These three are used without further checks later on. The notification center may be null,
    // and is tested where the observers are added.
    if (!services_.userDefaults || !services_.languageController || !services_.accessibility)
        throw std::invalid_argument("SettingsView needs the user defaults, the language controller and accessibility");
    // Only the member is set, since the label and button that show it do not exist yet;
    // setAccessibilityAuthorized applies it at the end of the constructor.
    isAccessibilityAuthorized_ = services_.accessibility->isAccessibilityTrusted();
    setPalette(tintedWithSorvanAccent(palette()));
    // fitHeight measures with this same width, so the two must stay equal.
    setFixedWidth(contentWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Behind the content: it only reports the window.
    new SettingsWindowRegistration(services_.presenter, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new SorvanBrandMark(44, this), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* name = new QLabel(QStringLiteral("Sorvan"), this);
    name->setFont(views::systemFont(20, QFont::DemiBold));
    titles->addWidget(name);
    versionLabel_ = secondaryLabel(this);
    versionLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titles->addWidget(versionLabel_);
    header->addLayout(titles);
    header->addStretch();
    column->addLayout(header);
    column->addWidget(divider(this));

    auto* language = new QVBoxLayout;
    language->setSpacing(8);
    auto* pickerRow = new QHBoxLayout;
    languageTitle_ = new QLabel(this);
    languageTitle_->setFont(views::systemFont(13));
    languagePicker_ = new QComboBox(this);
    languagePicker_->setObjectName(QStringLiteral("appLanguagePicker"));
    languagePicker_->setAccessibleName(QStringLiteral("appLanguagePicker"));
    // Items go in with blank text, in the order of allAppLanguages, so an item's index is also its
    // language's index in that array. The handler below, retranslate and updateSelectedLanguage
    // all depend on this.
    for (const AppLanguage option : allAppLanguages)
        languagePicker_->addItem(QString(), code(option));
    languageTitle_->setBuddy(languagePicker_);
    pickerRow->addWidget(languageTitle_);
    pickerRow->addWidget(languagePicker_, 1);
    language->addLayout(pickerRow);
    languageHint_ = secondaryLabel(this);
    languageHint_->setWordWrap(true);
    language->addWidget(languageHint_);
    // Not made with secondaryLabel, because this text is a warning and applyAppearance colours it
    // red.
    languageNotKept_ = new QLabel(this);
    languageNotKept_->setObjectName(QStringLiteral("languageNotKept"));
    languageNotKept_->setFont(views::systemFont(12));
    languageNotKept_->setWordWrap(true);
    languageNotKept_->hide();
    language->addWidget(languageNotKept_);
    column->addLayout(language);
    column->addWidget(divider(this));

    auto* accessibility = new QVBoxLayout;
    accessibility->setSpacing(8);
    auto* permissionRow = new QHBoxLayout;
    accessibilityTitle_ = new QLabel(this);
    accessibilityTitle_->setFont(views::systemFont(13, QFont::Medium));
    permissionRow->addWidget(accessibilityTitle_);
    permissionRow->addStretch();
    grantedLabel_ = new views::SymbolLabel(this);
    grantedLabel_->setSymbol(QStringLiteral("checkmark.circle.fill"));
    permissionRow->addWidget(grantedLabel_);
    grantButton_ = new SorvanTextActionButton(this);
    grantButton_->setSymbol(QStringLiteral("exclamationmark.circle.fill"));
    permissionRow->addWidget(grantButton_);
    accessibility->addLayout(permissionRow);
    accessibilityExplanation_ = secondaryLabel(this);
    accessibilityExplanation_->setWordWrap(true);
    accessibility->addWidget(accessibilityExplanation_);
    column->addLayout(accessibility);

    // QComboBox sends activated for a person's choice and not for setCurrentIndex, so
    // updateSelectedLanguage does not come back here. It is also sent when the current item is
    // chosen again, which lets the same language be passed on a second time.
    connect(languagePicker_, &QComboBox::activated, this, [this](int index) {
        // With four languages, for example, 0 to 3 go through, while -1 and 4 return before the
        // array is read.
        if (index < 0 || std::size_t(index) >= allAppLanguages.size())
            return;
        services_.languageController->setPreferredLanguage(allAppLanguages[std::size_t(index)]);
    });
    connect(grantButton_, &QAbstractButton::clicked, this, [this] {
        services_.accessibility->requestPermission();
        // Read at once so that the log line gives the state after the request. Permission granted
        // later is picked up by the observers below or when the view is next shown.
        recheckAccessibility();
        logInfo(lcSettingsWindow(), "Grant Access pressed: permission requested, trusted=%1",
                isAccessibilityAuthorized_ ? QStringLiteral("true") : QStringLiteral("false"));
    });

    // The callbacks write to the widgets, so they are registered only after all of those exist.
    // They capture this, so none may run once the view is gone; the observations are kept in
    // members for that reason.
    languageObservation_ = Localization::shared().observeResolved([this](AppLanguage) { retranslate(); });
    // Without a center the view still works, but it notices a permission change only when shown or
    // when the grant button is pressed, and an unsaved language only when it is retranslated.
    if (const auto& center = services_.defaultNotifications) {
        activationObservation_ = center->addObserver(platform::ApplicationNotifications::didBecomeActive, nullptr,
                                                     [this](const platform::Notification&) { recheckAccessibility(); });
        trustObservation_ = center->addObserver(platform::ApplicationNotifications::accessibilityTrustDidChange, nullptr,
                                                [this](const platform::Notification&) { recheckAccessibility(); });
        // The notification's content is not looked at: whichever default changed, the stored
        // language and its save state are read again.
        defaultsObservation_ = center->addObserver(platform::UserDefaults::didChangeNotification, nullptr,
                                                   [this](const platform::Notification&) {
                                                       updateSelectedLanguage();
                                                       updateLanguageNotKept();
                                                   });
        // Whether a change could be saved may become known apart from the change itself, so the
        // warning follows the save status too.
        saveStatusObservation_ =
            center->addObserver(platform::UserDefaults::saveStatusDidChangeNotification, services_.userDefaults.get(),
                                [this](const platform::Notification&) { updateLanguageNotKept(); });
    }
    // First fill: until here the labels have no text and the picker's items are blank. The grant
    // button and the granted label are both still unhidden until setAccessibilityAuthorized picks
    // one.
    retranslate();
    updateSelectedLanguage();
    setAccessibilityAuthorized(isAccessibilityAuthorized_);
    applyAppearance();
    // The same ring as every other window of Sorvan's shows where the keys are.
    SorvanFocusRing::install(*this);
}

SettingsView::~SettingsView() = default;

// A missing version and one that is not a string both give the translated word for unknown: the
// string "1.2" comes back as it is, the integer 12 does not.
QString SettingsView::versionString(const std::optional<QVariant>& shortVersion)
{
    if (shortVersion && shortVersion->typeId() == QMetaType::QString)
        return shortVersion->toString();
    return text("未知");
}

void SettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyAppearance();
}

void SettingsView::applyAppearance()
{
    // The tint set while the view is built changes the palette before there is anything to colour.
    if (!grantedLabel_)
        return;
    // Taken from the view's own palette, not from a label's, because the labels' text colours are
    // overridden below.
    const views::Appearance appearance = views::appearanceOf(palette());
    for (QLabel* label : findChildren<QLabel*>()) {
        if (!label->property(secondaryProperty).toBool())
            continue;
        const QColor colour = views::secondaryColor(appearance);
        // Only a real change: the label's own palette change must not come back here.
        if (label->palette().color(QPalette::WindowText) == colour)
            continue;
        // A copy of the label's palette, so that its other colours stay as they were.
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, colour);
        label->setPalette(labelPalette);
    }
    grantedLabel_->setForeground(views::systemColor(views::SystemColor::green, appearance));
    QPalette warning = languageNotKept_->palette();
    warning.setColor(QPalette::WindowText, views::systemColor(views::SystemColor::red, appearance));
    languageNotKept_->setPalette(warning);
}

void SettingsView::fitHeight()
{
    // The width is fixed; the height follows the wrapped texts.
    invalidateNested(*layout());
    // The width given includes the column's margins of 24 on each side, so if contentWidth were
    // 400 the texts would wrap at 352. It is the word-wrapped labels that make the layout's height
    // depend on its width.
    setFixedHeight(layout()->totalHeightForWidth(contentWidth));
    // New texts take their room now, not at the next turn of the event loop.
    layout()->invalidate();
    layout()->activate();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The permission may have changed while the view was hidden, and this check works without a
    // notification center.
    recheckAccessibility();
}

void SettingsView::retranslate()
{
    versionLabel_->setText(text("版本 %1$@", {versionString(services_.shortVersion)}));
    languageTitle_->setText(text("语言"));
    // Renaming the items in place keeps the selection, which clearing and refilling the picker
    // would lose.
    for (std::size_t i = 0; i < allAppLanguages.size(); ++i)
        languagePicker_->setItemText(int(i), displayName(allAppLanguages[i]));
    languageHint_->setText(views::withEndHeldTogether(text("仅更改 Sorvan 的显示语言，立即生效。")));
    accessibilityTitle_->setText(text("辅助功能权限"));
    grantedLabel_->setText(text("已授权"));
    grantButton_->setText(text("去授权"));
    grantButton_->setToolTip(text("打开系统设置，允许 Sorvan 使用辅助功能"));
    grantButton_->setAccessibleName(text("辅助功能权限未授权，点击去授权"));
    accessibilityExplanation_->setText(views::withEndHeldTogether(text("用于识别、排列和切换应用窗口。")));
    // Puts a visible warning into the new language as well, and ends in fitHeight, which this
    // method needs after changing the wrapped texts.
    updateLanguageNotKept();
}

void SettingsView::updateLanguageNotKept()
{
    const std::optional<platform::UserDefaultsSaveFailure> failure =
        services_.userDefaults->unsavedChange(LanguageController::appLanguageKey);
    // Without a failure the label keeps its old text but is hidden, and a hidden widget takes no
    // room in the layout.
    languageNotKept_->setVisible(failure.has_value());
    if (failure) {
        // There is no default case, so a compiler that checks switches over enums can report a new
        // cause. A cause without a case would leave the label's previous text showing.
        switch (failure->cause) {
        case platform::UserDefaultsSaveFailure::Cause::diskFull:
            languageNotKept_->setText(text("这个语言选择未能保存：磁盘已满或无法再存放更多文件。它只在 Sorvan 退出前有效；请释放一些磁盘空间或删除不需要的文件，然后再选择一次。"));
            break;
        case platform::UserDefaultsSaveFailure::Cause::notWritable:
            languageNotKept_->setText(text("这个语言选择未能保存：偏好设置文件夹无法写入。它只在 Sorvan 退出前有效；请确认该文件夹可以写入，然后再选择一次。"));
            break;
        case platform::UserDefaultsSaveFailure::Cause::missingFolder:
            // This message names the folder, written with the platform's own separators: on
            // Windows, C:/Data is shown as C:\Data.
            languageNotKept_->setText(L10n::text(L10n::message(
                "这个语言选择未能保存：偏好设置文件链接到的文件夹“", QDir::toNativeSeparators(failure->folder),
                "”不存在，它也许在一个未连接的驱动器上。它只在 Sorvan 退出前有效；请连接该驱动器或修正这个链接，然后再选择一次。")));
            break;
        case platform::UserDefaultsSaveFailure::Cause::homeInUse:
            languageNotKept_->setText(text("这个语言选择未能保存：另一个 Sorvan 副本已在使用这个主文件夹，这个副本不再保存偏好设置。它只在这个副本退出前有效；请退出这个副本，改用另一个副本，并在那里再选择一次。"));
            break;
        case platform::UserDefaultsSaveFailure::Cause::other:
            languageNotKept_->setText(text("这个语言选择未能保存。它只在 Sorvan 退出前有效；请再选择一次。"));
            break;
        }
    }
    // Runs without a failure too, since the warning may just have been hidden and the view must
    // shrink.
    fitHeight();
}

void SettingsView::updateSelectedLanguage()
{
    const std::optional<QString> stored = services_.userDefaults->string(LanguageController::appLanguageKey);
    // A language never stored and a stored code that is not recognized both select the system
    // option.
    const AppLanguage selected =
        stored ? appLanguageFromCode(*stored).value_or(AppLanguage::system) : AppLanguage::system;
    for (std::size_t i = 0; i < allAppLanguages.size(); ++i) {
        if (allAppLanguages[i] == selected)
            languagePicker_->setCurrentIndex(int(i));
    }
}

void SettingsView::setAccessibilityAuthorized(bool authorized)
{
    isAccessibilityAuthorized_ = authorized;
    // The label and the button take turns in the same row, so exactly one of them is left
    // unhidden.
    grantedLabel_->setVisible(authorized);
    grantButton_->setVisible(!authorized);
    fitHeight();
}

void SettingsView::recheckAccessibility()
{
    // Asks the service each time instead of relying on the member, which holds only the last
    // answer.
    setAccessibilityAuthorized(services_.accessibility->isAccessibilityTrusted());
}

} // namespace sorvan
