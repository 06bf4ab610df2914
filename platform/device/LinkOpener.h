#pragma once
// Opening a link (a store page, a mailto: link). The desktop opener runs xdg-open with the URL as one
// argument of an argument list, never through a shell, so nothing in the URL is ever interpreted.
// Headless runs only log the link.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mw::device {

// A scheme ("https:", "mailto:", ...), no control characters, and not something that could pass for an
// option of the opener.
bool IsOpenableUrl(std::string_view url);

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // false when the link was refused or the opener could not be started.
    virtual bool Open(const std::string& url) = 0;
};

class DesktopLinkOpener : public LinkOpener {
public:
    // program is looked up on PATH unless it contains a "/".
    explicit DesktopLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool Open(const std::string& url) override;

private:
    std::string program_;
};

// Logs and keeps the links (headless runs and tests).
class LoggedLinkOpener : public LinkOpener {
public:
    bool Open(const std::string& url) override;
    std::vector<std::string> opened() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
};

}  // namespace mw::device
