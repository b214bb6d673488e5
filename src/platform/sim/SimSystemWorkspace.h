#pragma once

#include "platform/SystemWorkspace.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The running applications of the simulated desktop, in the order its processes are listed.
// Activation makes an application frontmost at once unless it was scripted to be refused;
// opened links are recorded. The installed applications and their opening live in
// SimSystemWorkspaceApplications.cpp.
class SimSystemWorkspace final : public platform::SystemWorkspace {
public:
    explicit SimSystemWorkspace(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    std::vector<platform::RunningApplication> runningApplications() const override;
    std::vector<platform::RunningApplication> runningApplications(const QString& bundleIdentifier) const override;
    std::optional<platform::RunningApplication> runningApplication(std::int32_t pid) const override;
    std::optional<platform::RunningApplication> frontmostApplication() const override;
    bool activate(std::int32_t pid) override;
    bool openURL(const QUrl& url) override;
    std::optional<QUrl> urlForApplication(const QString& bundleIdentifier) const override;
    QString displayName(const QString& path) const override;
    void openApplication(const QUrl& url, const platform::OpenConfiguration& configuration,
                         platform::OpenApplicationCompletion completion) override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
