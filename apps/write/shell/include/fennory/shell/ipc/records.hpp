#pragma once

// The records that cross the IPC boundary outside the dispatch protocol.
// Each is a member table (see fennory/json/record.hpp): readers accept the
// object form (any key order, unknown keys skipped) and the array form;
// writers emit compact JSON in declaration order and write an absent
// optional member as null, because the page reads every key.

#include <fennory/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::shell {

struct OpenedFile {
    std::string path;
    std::string name;
    std::string bytesBase64;
    bool operator==(const OpenedFile&) const = default;
};

struct SavedFile {
    std::string path;
    std::string name;
    bool operator==(const SavedFile&) const = default;
};

struct LaunchResult {
    std::optional<OpenedFile> file;
    std::vector<std::string> notOpened;
    std::vector<std::string> unsupported;
    /// The reply of the file's open, when the take was asked to open it in the core too.
    std::optional<std::string> opened;
    bool operator==(const LaunchResult&) const = default;
};

struct DialogText {
    std::optional<std::string> title;
    std::optional<std::string> filterName;
    bool operator==(const DialogText&) const = default;
};

// The one member of a dispatch request the registry looks at.
struct RequestType {
    std::string type;
};

// An open request of a document's bytes, as the page sends it.
struct OpenRequest {
    std::string type;
    std::string bytesBase64;
    std::string name;
};

// A PDF page size in millimetres.
struct Paper {
    double widthMm = 0;
    double heightMm = 0;
    bool landscape = false;
    bool operator==(const Paper&) const = default;
};

// The self-test page's report; later native failures are written into `error`.
struct Report {
    std::optional<std::string> ping;
    std::optional<std::string> reply;
    std::optional<std::string> error;
    bool operator==(const Report&) const = default;
};

// The labels of an application menu, as the page hands them over.
struct MenuTexts {
    std::string about = "About {app}";
    std::string services = "Services";
    std::string hide = "Hide {app}";
    std::string hideOthers = "Hide Others";
    std::string showAll = "Show All";
    std::string quit = "Quit {app}";
    std::string file = "File";
    std::string newWindow = "New";
    std::string closeWindow = "Close Window";
    std::string edit = "Edit";
    std::string undo = "Undo";
    std::string redo = "Redo";
    std::string cut = "Cut";
    std::string copy = "Copy";
    std::string paste = "Paste";
    std::string selectAll = "Select All";
    std::string view = "View";
    std::string fullscreen = "Enter Full Screen";
    std::string window = "Window";
    std::string minimize = "Minimize";
    std::string zoom = "Zoom";
    std::string bringAllToFront = "Bring All to Front";
    bool operator==(const MenuTexts&) const = default;
};

constexpr auto json_record(json::tag<OpenedFile>) {
    using json::member;
    return json::record<OpenedFile>("OpenedFile", member<&OpenedFile::path>("path"),
                                    member<&OpenedFile::name>("name"),
                                    member<&OpenedFile::bytesBase64>("bytesBase64"));
}

constexpr auto json_record(json::tag<SavedFile>) {
    using json::member;
    return json::record<SavedFile>("SavedFile", member<&SavedFile::path>("path"),
                                   member<&SavedFile::name>("name"));
}

constexpr auto json_record(json::tag<LaunchResult>) {
    using json::member, json::Presence, json::Write;
    return json::record<LaunchResult>(
        "LaunchResult",
        member<&LaunchResult::file>("file", Presence::optional, Write::null_when_absent),
        member<&LaunchResult::notOpened>("notOpened"),
        member<&LaunchResult::unsupported>("unsupported"),
        member<&LaunchResult::opened>("opened", Presence::optional, Write::null_when_absent));
}

constexpr auto json_record(json::tag<DialogText>) {
    using json::member, json::Presence, json::Write;
    return json::record<DialogText>(
        "DialogText",
        member<&DialogText::title>("title", Presence::optional, Write::null_when_absent),
        member<&DialogText::filterName>("filterName", Presence::optional, Write::null_when_absent));
}

constexpr auto json_record(json::tag<RequestType>) {
    using json::member;
    return json::record<RequestType>("RequestType", member<&RequestType::type>("type"));
}

constexpr auto json_record(json::tag<OpenRequest>) {
    using json::member;
    return json::record<OpenRequest>("OpenRequest", member<&OpenRequest::type>("type"),
                                     member<&OpenRequest::bytesBase64>("bytesBase64"),
                                     member<&OpenRequest::name>("name"));
}

constexpr auto json_record(json::tag<Paper>) {
    using json::member, json::Presence;
    return json::record<Paper>("Paper", member<&Paper::widthMm>("widthMm"),
                               member<&Paper::heightMm>("heightMm"),
                               member<&Paper::landscape>("landscape", Presence::defaulted));
}

constexpr auto json_record(json::tag<Report>) {
    using json::member, json::Presence, json::Write;
    return json::record<Report>(
        "Report", member<&Report::ping>("ping", Presence::optional, Write::null_when_absent),
        member<&Report::reply>("reply", Presence::optional, Write::null_when_absent),
        member<&Report::error>("error", Presence::optional, Write::null_when_absent));
}

constexpr auto json_record(json::tag<MenuTexts>) {
    using json::member, json::Presence;
    constexpr auto d = Presence::defaulted;
    return json::record<MenuTexts>(
        "MenuTexts", member<&MenuTexts::about>("about", d),
        member<&MenuTexts::services>("services", d), member<&MenuTexts::hide>("hide", d),
        member<&MenuTexts::hideOthers>("hideOthers", d), member<&MenuTexts::showAll>("showAll", d),
        member<&MenuTexts::quit>("quit", d), member<&MenuTexts::file>("file", d),
        member<&MenuTexts::newWindow>("newWindow", d),
        member<&MenuTexts::closeWindow>("closeWindow", d), member<&MenuTexts::edit>("edit", d),
        member<&MenuTexts::undo>("undo", d), member<&MenuTexts::redo>("redo", d),
        member<&MenuTexts::cut>("cut", d), member<&MenuTexts::copy>("copy", d),
        member<&MenuTexts::paste>("paste", d), member<&MenuTexts::selectAll>("selectAll", d),
        member<&MenuTexts::view>("view", d), member<&MenuTexts::fullscreen>("fullscreen", d),
        member<&MenuTexts::window>("window", d), member<&MenuTexts::minimize>("minimize", d),
        member<&MenuTexts::zoom>("zoom", d),
        member<&MenuTexts::bringAllToFront>("bringAllToFront", d));
}

// An IPC argument object as the page's shell delivers it: every object of
// the tree holds each key once (the last of repeated keys wins) with its
// members in ascending byte order of their keys, so the key that sorts
// first decides which fault a reader reports.
class ArgTree {
public:
    // The arguments of one call; any JSON that is not an object reads as {}.
    [[nodiscard]] static std::expected<ArgTree, json::Error> parse(std::string_view text);

    // The member `key` of the argument object, or none.
    const json::Value* find(std::string_view key) const;
    const json::Value& root() const { return root_; }

private:
    struct Storage;
    std::shared_ptr<Storage> storage_;
    json::Value root_;
};

// Compact JSON of a value tree (members in the tree's order).
void write_value(std::string& out, const json::Value& value);

// A long JSON array as the texts of arrays of its elements in order, each
// of about `size` bytes (one element may make a part longer), so that the
// page can read it a part at a time; none for any other text or a shorter
// array. The text is compact JSON as our writers make it.
std::vector<std::string> array_parts(std::string_view json, std::size_t size);

} // namespace fennory::shell
