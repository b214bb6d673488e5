/*
 * Runs an open panel as a dialog attached to a window, browsing what a FolderEnumeration lists and
 * handing back one picked path. beginSheet() builds a Sheet for each call and returns without
 * waiting; the answer comes later through the completion. Inside the sheet, showFolder() refills
 * the path box and the list, while activate() either goes into a folder, by way of showFolder()
 * again, or stores the choice and ends the dialog. The dialog's end reads that stored choice, so
 * it has to be set before accept().
 */
#include "platform/sim/views/SimOpenPanel.h"

#include "platform/ApplicationBundle.h"
#include "platform/ApplicationIcons.h"
#include "platform/FolderEnumeration.h"
#include "platform/views/BitmapImage.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvan::sim {

namespace {

// Kept in each row under kindRole as an int: activate() goes into a folder, and ends the panel
// with either of the others.
enum class ItemKind { folder, application, file };
constexpr int pathRole = Qt::UserRole;
constexpr int kindRole = Qt::UserRole + 1;
constexpr int iconSide = 32;

// The parent folder of a clean absolute path; "/" for "/" itself.
QString parentOf(const QString& path)
{
    // "/a/b" has its last slash at 2 and yields "/a"; "/a" has it at 0 and yields "/". Climbing
    // step by step thus ends at "/", which the loop in showFolder() needs in order to stop.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// One run of the panel: a dialog that ends once, with the completion called from its end.
class Sheet final : public QDialog {
public:
    Sheet(QWidget* parent, std::shared_ptr<const platform::FolderEnumeration> folders,
          std::shared_ptr<const platform::ApplicationBundles> bundles,
          std::shared_ptr<const platform::ApplicationIcons> icons, const platform::OpenPanelConfiguration& configuration,
          const SimDesktopTexts& texts)
        : QDialog(parent, Qt::Sheet)
        , folders_(std::move(folders))
        , bundles_(std::move(bundles))
        , icons_(std::move(icons))
        , applicationsOnly_(configuration.applicationsOnly)
    {
        setWindowModality(Qt::WindowModal);
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(texts.open());
        // The system's panel: the program's own ring leaves it alone.
        setProperty("drawsOwnFocusRing", true);
        resize(480, 360);
        auto* layout = new QVBoxLayout(this);
        path_ = new QComboBox(this);
        path_->setObjectName(QStringLiteral("path"));
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("items"));
        list_->setIconSize(QSize(iconSide, iconSide));
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(QDialogButtonBox::Cancel)->setText(texts.cancel());
        choose_ = buttons->addButton(configuration.prompt.isEmpty() ? texts.open() : configuration.prompt,
                                     QDialogButtonBox::AcceptRole);
        choose_->setDefault(true);
        layout->addWidget(path_);
        layout->addWidget(list_, 1);
        layout->addWidget(buttons);

        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Goes through activate(), not the button box's accepted signal, so that pressing the
        // button on a folder opens the folder and leaves the panel up.
        connect(choose_, &QPushButton::clicked, this, [this] {
            if (QListWidgetItem* item = list_->currentItem())
                activate(*item);
        });
        connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { activate(*item); });
        connect(list_, &QListWidget::currentItemChanged, this, [this] { updateButton(); });
        // The activated signal comes from the person's choice, not from changes made in code, so
        // showFolder() can refill the box without being called again from here.
        connect(path_, &QComboBox::activated, this, [this](int index) { showFolder(path_->itemData(index).toString()); });

        // An unset or non-local URL gives an empty path, and browsing starts at the root. This
        // comes last because showFolder() uses path_, list_ and choose_.
        const QString start = QDir::cleanPath(configuration.directory.toLocalFile());
        showFolder(start.isEmpty() ? QStringLiteral("/") : start);
    }

    std::vector<QUrl> chosen;

private:
    void showFolder(const QString& folder)
    {
        path_->clear();
        // For "/a/b" the box gets "b", "a" and "/", each with its full path as data, the folder on
        // show first.
        for (QString step = folder;; step = parentOf(step)) {
            const QString name = step == QLatin1String("/") ? step : step.mid(step.lastIndexOf(QLatin1Char('/')) + 1);
            path_->addItem(style()->standardIcon(QStyle::SP_DirIcon), name, step);
            if (step == QLatin1String("/"))
                break;
        }
        list_->clear();
        // With no enumeration, or no answer from it, the list stays empty and the path box still
        // leads upwards.
        const std::vector<QUrl> below = folders_ ? folders_->contentsOfFolder(QUrl::fromLocalFile(folder))
                                                       .value_or(std::vector<QUrl>{})
                                                 : std::vector<QUrl>{};
        std::vector<QString> paths;
        for (const QUrl& url : below)
            paths.push_back(QDir::cleanPath(url.toLocalFile()));
        // Entries from deeper levels get no row of their own, but they tell below which rows are
        // folders.
        for (const QString& path : paths) {
            if (parentOf(path) != folder)
                continue;
            // The added slash matters: "/a/b/c" makes "/a/b" a folder, "/a/bc" does not.
            const bool hasContents = std::any_of(paths.begin(), paths.end(), [&](const QString& other) {
                return other.startsWith(path + QLatin1Char('/'));
            });
            // The suffix is tested first, so an application with contents is picked whole and not
            // entered. An entry with nothing listed under it counts as a file.
            const ItemKind kind = path.endsWith(QLatin1String(".app"), Qt::CaseInsensitive) ? ItemKind::application
                : hasContents                                                               ? ItemKind::folder
                                                                                            : ItemKind::file;
            auto* item = new QListWidgetItem(iconFor(path, kind), path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), list_);
            item->setData(pathRole, path);
            item->setData(kindRole, static_cast<int>(kind));
            if (kind == ItemKind::file && applicationsOnly_)
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
        updateButton();
    }

    QIcon iconFor(const QString& path, ItemKind kind) const
    {
        if (kind == ItemKind::folder)
            return style()->standardIcon(QStyle::SP_DirIcon);
        if (kind == ItemKind::file || !bundles_ || !icons_)
            return style()->standardIcon(QStyle::SP_FileIcon);
        const auto bundle = bundles_->bundle(path);
        const std::optional<QString> identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
        // Asked for at 64, twice the 32 the list draws; a missing bundle, identifier or icon falls
        // back to the file icon.
        const auto bitmap = identifier ? icons_->icon(*identifier, iconSide * 2) : std::nullopt;
        return bitmap ? QIcon(QPixmap::fromImage(platform::imageOf(*bitmap))) : style()->standardIcon(QStyle::SP_FileIcon);
    }

    void activate(const QListWidgetItem& item)
    {
        if (!(item.flags() & Qt::ItemIsEnabled))
            return;
        // Copied out first: showFolder() clears the list and deletes this item, which must not be
        // read afterwards.
        const QString path = item.data(pathRole).toString();
        if (static_cast<ItemKind>(item.data(kindRole).toInt()) == ItemKind::folder) {
            showFolder(path);
            return;
        }
        chosen = {QUrl::fromLocalFile(path)};
        accept();
    }

    void updateButton()
    {
        const QListWidgetItem* item = list_->currentItem();
        choose_->setEnabled(item && (item->flags() & Qt::ItemIsEnabled));
    }

    // Shared, so they last as long as the sheet does, even if the panel that began it has gone.
    std::shared_ptr<const platform::FolderEnumeration> folders_;
    std::shared_ptr<const platform::ApplicationBundles> bundles_;
    std::shared_ptr<const platform::ApplicationIcons> icons_;
    bool applicationsOnly_ = false;
    QComboBox* path_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* choose_ = nullptr;
};

} // namespace

SimOpenPanel::SimOpenPanel(std::shared_ptr<const platform::FolderEnumeration> folders,
                           std::shared_ptr<const platform::ApplicationBundles> bundles,
                           std::shared_ptr<const platform::ApplicationIcons> icons, SimDesktopTexts texts)
    : folders_(std::move(folders))
    , bundles_(std::move(bundles))
    , icons_(std::move(icons))
    , texts_(std::move(texts))
{
}

void SimOpenPanel::beginSheet(QObject* window, const platform::OpenPanelConfiguration& configuration,
                              std::function<void(platform::OpenPanelResult)> completion)
{
    auto* parent = qobject_cast<QWidget*>(window);
    // A null or non-widget window opens no sheet, and the completion is not called.
    if (!parent)
        return;
    auto* sheet = new Sheet(parent->window(), folders_, bundles_, icons_, configuration, texts_);
    // The sheet, not this panel, carries the completion: it ends once even after the panel
    // has gone, and not at all when its window goes first.
    QObject::connect(sheet, &QDialog::finished, sheet, [sheet, completion = std::move(completion)](int result) {
        // On a cancel the list of chosen URLs is empty, since activate() fills it just before
        // accepting.
        if (completion)
            completion(platform::OpenPanelResult{result == QDialog::Accepted, sheet->chosen});
    });
    sheet_ = sheet;
    sheet->open();
}

} // namespace sorvan::sim
