#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace sorvan {

// Watches a file-manager window's card and reports the pointer entering it (the window's
// source number) and leaving it (none), so the drawer can show that window's detached
// preview. A child of the card: it ends with the card. Main thread only.
class FinderCardHoverReporter final : public QObject {
public:
    using Report = std::function<void(std::optional<std::int64_t> sourceWindowID)>;

    FinderCardHoverReporter(QWidget& card, std::int64_t sourceWindowID, Report report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::int64_t sourceWindowID_;
    Report report_;
};

} // namespace sorvan
