/*
 * Turns the bytes of a zip archive into a Package and a Package back into bytes with libzip, and
 * looks up and changes the parts of one in memory. Reading first holds the entries' headers to the
 * limits, then inflates the entries, and only then sorts them into parts and relationships, since
 * the content types may stand anywhere in the archive. Writing lists the entries in archive order,
 * deflates those not deflated yet on one or more threads, and has libzip put them into a memory
 * buffer. The entries must outlive the archive, which reads them as late as its close.
 */
#include "fennory/ooxml/package.hpp"

#include "content_type_index.hpp"
#include "deflate.hpp"
#include "fennory/ooxml/cp437.hpp"
#include "fennory/text.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <zip.h>

namespace fennory::ooxml {
namespace {

// main_document_part tries this type first, and the strict one below only when no internal
// relationship has this one.
constexpr std::string_view office_document_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr std::string_view strict_office_document_type =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";

// Returns the unexpected side alone, so that a caller can return it whatever value its own
// std::expected holds.
std::unexpected<PackageError> zip_failure(std::string text) {
    return std::unexpected(PackageError{PackageError::Zip{std::move(text)}});
}

std::unexpected<PackageError> io_failure(std::string text) {
    return std::unexpected(PackageError{PackageError::Io{std::move(text)}});
}

// The text belongs to the error and may not outlive zip_error_fini, so it is copied into a string
// here.
std::string error_text(zip_error_t* error) {
    return zip_error_strerror(error);
}

// Discards rather than closes, because zip_close would write pending changes, while an early
// return wants the archive dropped unwritten. A successful zip_close frees the archive itself, so
// the handle must then be released.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

struct OpenedArchive {
    Archive archive;
    // Valid only as long as the archive, unless the caller takes a reference of its own with
    // zip_source_keep, as write_package does.
    zip_source_t* source; // owned by the archive
};

// An archive over an in-memory buffer: the given bytes for reading, or an
// empty growing buffer for writing.
[[nodiscard]] std::expected<OpenedArchive, PackageError> open_archive(const void* data,
                                                                      std::size_t size, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. The buffer is not copied either, so `data` must
    // stay in place while the archive is in use.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source != nullptr ? zip_open_from_source(source, flags, &error) : nullptr;
    if (archive == nullptr) {
        // zip_open_from_source takes over the source only when it succeeds, so after a failed open
        // it is still ours to free.
        if (source != nullptr) zip_source_free(source);
        auto failure = zip_failure(error_text(&error));
        zip_error_fini(&error);
        return failure;
    }
    zip_error_fini(&error);
    return OpenedArchive{Archive(archive), source};
}

// The cast matters where char is signed: '\xD0' is then -48 and would never equal the byte 208.
// Input shorter than the prefix gives false before anything is compared.
bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Why bytes the zip library cannot open are no package. An encrypted
// document is a compound file whose directory names the stream
// "EncryptedPackage" (in UTF-16); a legacy binary document is a compound
// file too, but no package. Bytes that begin as a zip archive are one cut
// short or broken.
PackageError::Unopened unopened(std::span<const std::uint8_t> bytes) {
    using Reason = PackageError::Unopened::Reason;
    using namespace std::string_view_literals;
    if (starts_with_bytes(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) {
        // The sv suffix keeps the whole literal. A view built from a plain pointer would end at
        // the first zero byte, after the single letter E.
        static constexpr std::string_view stream =
            "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0"sv;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (text.find(stream) != std::string_view::npos) return {Reason::password_protected};
        return {Reason::not_a_package};
    }
    if (starts_with_bytes(bytes, "PK"sv)) return {Reason::damaged};
    return {Reason::not_a_package};
}

// Why an entry the archive lists cannot be read, as the user knows it: its
// content is encrypted, or its bytes are broken. None for a failure of this
// machine (memory), whose own text says more.
std::optional<PackageError::Unopened> unread_entry(int zip_error_code) {
    using Reason = PackageError::Unopened::Reason;
    switch (zip_error_code) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return PackageError::Unopened{Reason::password_protected};
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_COMPRESSED_DATA:
        return PackageError::Unopened{Reason::damaged};
    // The caller then reports libzip's own text, as SizeGuard::read does.
    default:
        return std::nullopt;
    }
}

// Only whole mebibytes are shortened, so a limit is never rounded in a message: 2097152 gives "2
// MiB", 1500000 gives "1500000 bytes" and 0 gives "0 bytes".
std::string size_text(std::uint64_t bytes) {
    if (bytes != 0 && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

struct HeldEntry {
    std::string name;
    std::vector<std::uint8_t> data;
};

// An entry to read: its index, decoded name and the size its header claims.
struct EntryInfo {
    zip_uint64_t index = 0;
    std::string name;
    std::uint64_t declared = 0;
};

// Applies the limits twice: to the sizes the headers declare, before
// anything is inflated, and to the bytes actually inflated, since headers
// may lie.
class SizeGuard {
public:
    explicit SizeGuard(const PackageLimits& limits) : limits_(limits) {}

    // declared_ never passes max_total_size, so the subtraction cannot wrap, whereas adding first
    // could overflow on a huge claimed size. With a total limit of 100 and 60 declared so far, an
    // entry of 50 is refused because 50 > 40.
    [[nodiscard]] std::expected<void, PackageError> declare(const EntryInfo& entry) {
        if (entry.declared > limits_.max_entry_size) return entry_too_large(entry.name);
        if (entry.declared > limits_.max_total_size - declared_) return total_too_large();
        declared_ += entry.declared;
        return {};
    }

    // Reads one entry in chunks, stopping as soon as either cap is passed.
    std::expected<std::vector<std::uint8_t>, PackageError> read(zip_t* archive,
                                                                const EntryInfo& entry) {
        Entry file(zip_fopen_index(archive, entry.index, 0));
        if (!file) {
            if (auto why = unread_entry(zip_error_code_zip(zip_get_error(archive))))
                return std::unexpected(PackageError{*why});
            return zip_failure(zip_strerror(archive));
        }
        std::vector<std::uint8_t> data;
        // The size comes from the header, so this reservation is bounded only because declare has
        // accepted the entry before; read relies on that order.
        data.reserve(static_cast<std::size_t>(entry.declared));
        constexpr std::size_t chunk = 64 * 1024;
        std::array<std::uint8_t, 4096> probe;
        for (;;) {
            // Reads stay within the declared size and the read that finds
            // the end goes to a small buffer of its own, so that an honest
            // header costs one buffer, filled once.
            const std::size_t old_size = data.size();
            // For an honest 100000 bytes, full reads take 65536 and then 34464, room drops to 0,
            // and the probe gets 0 bytes and ends the loop. If the header claimed too little, the
            // probe gets data instead, the insert grows the buffer, and reading goes on into the
            // new room.
            const std::size_t room = data.capacity() - old_size;
            zip_int64_t got = 0;
            if (room != 0) {
                const std::size_t step = std::min(room, chunk);
                data.resize(old_size + step);
                got = zip_fread(file.get(), data.data() + old_size, step);
                // Cuts off what the read did not fill. A failed read returns -1, which counts as 0
                // here so that it does not become a huge size.
                data.resize(old_size + static_cast<std::size_t>(std::max<zip_int64_t>(got, 0)));
            } else {
                got = zip_fread(file.get(), probe.data(), probe.size());
                if (got > 0) data.insert(data.end(), probe.begin(), probe.begin() + got);
            }
            if (got < 0) {
                if (auto why = unread_entry(zip_error_code_zip(zip_file_get_error(file.get()))))
                    return std::unexpected(PackageError{*why});
                return io_failure(zip_file_strerror(file.get()));
            }
            if (got == 0) break;
            // Checked after each read that brings data, so an entry passes a cap by one chunk at
            // most before it is given up. inflated_ stays within max_total_size, which keeps the
            // subtraction below from wrapping.
            if (data.size() > limits_.max_entry_size) return entry_too_large(entry.name);
            if (data.size() > limits_.max_total_size - inflated_) return total_too_large();
        }
        // A header that claimed more than the entry holds must not leave the
        // reservation it sized held.
        if (data.capacity() - data.size() > data.size() / 8 + 4096) data.shrink_to_fit();
        inflated_ += data.size();
        return data;
    }

private:
    std::unexpected<PackageError> entry_too_large(const std::string& name) const {
        return zip_failure("entry " + name + " is larger than " +
                           size_text(limits_.max_entry_size));
    }
    std::unexpected<PackageError> total_too_large() const {
        return zip_failure("package content is larger than " + size_text(limits_.max_total_size));
    }

    // A reference, so the limits must outlive the guard.
    const PackageLimits& limits_;
    std::uint64_t declared_ = 0;
    std::uint64_t inflated_ = 0; // every byte inflated, held or not, so the work is bounded too
};

// One entry of an archive being written, deflated ahead of the archive's
// close so that the parts are compressed on several cores at once. The
// archive is told its data is deflated already and copies it as it stands;
// the stream is the one a PartDeflater makes, so a part comes out the same
// whether it was deflated as it was written or here.
struct DeflatedEntry {
    std::string name;
    std::span<const std::uint8_t> data;
    DeflatedBytes own;                         // when deflated here
    const DeflatedBytes* compressed = nullptr; // `own`, or the part's when it came deflated
    std::size_t read = 0;                      // how much of `compressed` the archive has taken
    zip_error_t error;

    DeflatedEntry(std::string_view entry_name, std::span<const std::uint8_t> bytes)
        : name(entry_name), data(bytes) {
        zip_error_init(&error);
    }
    // Not copyable, because `compressed` may point at this object's own `own` and libzip holds the
    // object's address until the archive is closed or discarded. write_package keeps each entry
    // behind a unique_ptr so that the address stays put.
    DeflatedEntry(const DeflatedEntry&) = delete;
    DeflatedEntry& operator=(const DeflatedEntry&) = delete;
    ~DeflatedEntry() { zip_error_fini(&error); }
};

// May run on a helper thread, so a failure is not reported here but leaves `compressed` null,
// which add_entry turns into an error.
void deflate_entry(DeflatedEntry& entry) {
    auto deflated = detail::deflate_part(entry.data);
    if (!deflated) return;
    entry.own = std::move(*deflated);
    entry.compressed = &entry.own;
}

// Deflates every entry, the largest first so that a big part does not
// start last, on up to one thread per core and per thread's share of the
// bytes: a small package is deflated by the calling thread alone.
void deflate_entries(std::vector<std::unique_ptr<DeflatedEntry>>& entries) {
    // Only these pointers are sorted. `entries` stays in archive order, so the order of the work
    // does not show in the archive.
    std::vector<DeflatedEntry*> order;
    order.reserve(entries.size());
    for (const auto& entry : entries)
        if (entry->compressed == nullptr) order.push_back(entry.get());
    std::ranges::stable_sort(order, std::greater<>{},
                             [](const DeflatedEntry* entry) { return entry->data.size(); });
    // Hands each index to exactly one thread, so no two threads write to the same entry and no
    // lock is needed.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < order.size(); i = next++)
            deflate_entry(*order[i]);
    };
    std::size_t total = 0;
    for (const DeflatedEntry* entry : order)
        total += entry->data.size();
    // 300 KiB to deflate gives 300 / 128 + 1 = 3 workers, if there are as many cores and entries.
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1. With no entries
    // to deflate the count is 0 and no helper starts.
    const std::size_t workers =
        std::min({std::size_t{std::max(1U, std::thread::hardware_concurrency())}, order.size(),
                  total / detail::thread_share + 1});
    // Declared after `order` and `next` so that it is destroyed first: the jthreads join in their
    // destructors while what they use by reference still exists. All the work is thus done when
    // the function returns.
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones running share the rest
        }
    }
    work();
}

// The archive's view of a deflated entry.
zip_int64_t deflated_source(void* user_data, void* data, zip_uint64_t length,
                            zip_source_cmd_t command) {
    // libzip passes back the address given to zip_source_function, and does so during zip_close,
    // so the entry must still exist then. add_entry has made sure that `compressed` is not null.
    DeflatedEntry& entry = *static_cast<DeflatedEntry*>(user_data);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        entry.read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // May give less than was asked for, and 0 at the end: with 10000 bytes and requests for
        // 8192, the calls return 8192, 1808 and 0.
        const std::size_t count =
            std::min<std::size_t>(length, entry.compressed->bytes.size() - entry.read);
        // An empty vector may hand out a null pointer, which memcpy must not get even for a count
        // of 0.
        if (count != 0) std::memcpy(data, entry.compressed->bytes.data() + entry.read, count);
        entry.read += count;
        return static_cast<zip_int64_t>(count);
    }
    // Nothing to release, as write_package owns the entry.
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry.error);
        if (stat == nullptr) return -1;
        zip_stat_init(stat);
        // `size` and `crc` describe the inflated content and `comp_size` the stored bytes.
        // Together with the method they tell libzip that the data is compressed already.
        stat->size = entry.compressed->size;
        stat->comp_size = entry.compressed->bytes.size();
        stat->crc = entry.compressed->crc;
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->encryption_method = ZIP_EM_NONE;
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                      ZIP_STAT_ENCRYPTION_METHOD;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&entry.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&entry.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

[[nodiscard]] std::expected<void, PackageError> add_entry(zip_t* archive, DeflatedEntry& entry) {
    if (entry.compressed == nullptr) return io_failure("deflating " + entry.name + " failed");
    zip_source_t* source = zip_source_function(archive, deflated_source, &entry);
    if (source == nullptr) return zip_failure(zip_strerror(archive));
    // The archive owns the source once it is added, so it is freed below only on failure. Without
    // ZIP_FL_OVERWRITE, a name already in the archive makes this fail instead of replacing that
    // entry.
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        return zip_failure(zip_strerror(archive));
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // A fixed time keeps the clock out of the output. A DOS date holds the years since 1980 from
    // bit 9, the month from bit 5 and the day from bit 0, so (1 << 5) | 1 = 0x0021.
    constexpr zip_uint16_t dos_time = 0;      // 00:00:00
    constexpr zip_uint16_t dos_date = 0x0021; // 1980-01-01
    // An octal Unix mode: a regular file that its owner may write and everyone may read. It
    // belongs in the upper 16 bits of the external attributes, hence the shift below.
    constexpr zip_uint32_t regular_file_0644 = 0100644;
    if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, detail::deflate_level) != 0 ||
        zip_file_set_dostime(archive, i, dos_time, dos_date, 0) != 0 ||
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, regular_file_0644 << 16) !=
            0)
        return zip_failure(zip_strerror(archive));
    return {};
}

} // namespace

std::expected<Package, PackageError> read_package(std::span<const std::uint8_t> bytes,
                                                  const PackageLimits& limits) {
    auto opened = open_archive(bytes.data(), bytes.size(), ZIP_RDONLY);
    // libzip's own error is dropped in favour of a reason drawn from the bytes themselves.
    if (!opened) return std::unexpected(PackageError{unopened(bytes)});
    Archive archive = std::move(opened->archive);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return zip_failure(zip_strerror(archive.get()));
    if (static_cast<std::uint64_t>(count) > limits.max_entries)
        return zip_failure("archive has more than " + std::to_string(limits.max_entries) +
                           " entries");

    SizeGuard guard(limits);
    std::vector<EntryInfo> entries;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Asks for the name's bytes as stored, so that the choice between UTF-8 and code page 437
        // is made below and not by libzip.
        if (zip_stat_index(archive.get(), i, ZIP_FL_ENC_RAW, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0)
            return zip_failure(zip_strerror(archive.get()));
        const std::string_view raw_name = stat.name;
        // A name that ends in a slash of either kind stands for a folder, which is no part.
        if (raw_name.ends_with('/') || raw_name.ends_with('\\')) continue;
        EntryInfo& entry = entries.emplace_back();
        entry.index = i;
        entry.name =
            fennory::text::is_valid_utf8(raw_name) ? std::string(raw_name) : decode_cp437(raw_name);
        // An entry without a stated size counts as 0 here; its inflated bytes are still held to
        // the limits when it is read.
        entry.declared = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        if (auto declared = guard.declare(entry); !declared)
            return std::unexpected(std::move(declared.error()));
    }

    std::optional<ContentTypes> content_types;
    std::vector<HeldEntry> held;
    held.reserve(entries.size());
    for (EntryInfo& entry : entries) {
        auto data = guard.read(archive.get(), entry);
        if (!data) return std::unexpected(std::move(data.error()));
        if (fennory::text::equals_ignoring_ascii_case(entry.name, "[Content_Types].xml")) {
            auto read = read_content_types(*data);
            if (!read) return std::unexpected(std::move(read.error()));
            content_types = std::move(*read);
        } else {
            held.push_back({std::move(entry.name), std::move(*data)});
        }
    }
    if (!content_types) return std::unexpected(PackageError{PackageError::MissingContentTypes{}});

    Package package;
    package.defaults = content_types->defaults;
    const detail::ContentTypeIndex content_type_index(*content_types);
    std::unordered_set<PartName, PartNameHash> seen;
    seen.reserve(held.size());
    for (HeldEntry& entry : held) {
        // Zip names normally have no leading slash and part names need exactly one, so
        // "word/a.xml" and "//word/a.xml" both become "/word/a.xml". An empty name leaves "/",
        // which part_name_from_string refuses.
        const std::size_t leading = entry.name.find_first_not_of('/');
        std::string text = "/";
        if (leading != std::string::npos) text.append(entry.name, leading);
        auto name = part_name_from_string(std::move(text));
        if (!name) return std::unexpected(std::move(name.error()));
        // PartName is compared and hashed without regard to ASCII case, so "/word/a.xml" and
        // "/Word/A.xml" are duplicates although the zip lists two different names.
        if (!seen.insert(*name).second)
            return std::unexpected(PackageError{PackageError::DuplicatePart{name->str()}});
        // An entry holds the relationships of the package, those of one part, or ordinary content.
        // Only the last kind goes into `parts` and needs a content type; write_package generates
        // the other two anew.
        RelsSource source_part = rels_source_part(*name);
        if (std::holds_alternative<PackageRelationshipsPart>(source_part)) {
            auto relationships = read_relationships(entry.data, name->str());
            if (!relationships) return std::unexpected(std::move(relationships.error()));
            package.package_relationships = std::move(*relationships);
        } else if (auto* source = std::get_if<PartName>(&source_part)) {
            // The source part need not exist. Its relationships are kept all the same, and
            // write_package puts them after the parts.
            auto relationships = read_relationships(entry.data, name->str());
            if (!relationships) return std::unexpected(std::move(relationships.error()));
            package.part_relationships.insert_or_assign(std::move(*source),
                                                        std::move(*relationships));
        } else {
            const auto content_type = content_type_index.content_type_of(*name);
            if (!content_type)
                return std::unexpected(PackageError{PackageError::NoContentType{name->str()}});
            package.parts.push_back(
                {std::move(*name), std::string(*content_type), std::move(entry.data)});
        }
    }
    return package;
}

std::expected<std::vector<std::uint8_t>, PackageError> write_package(const Package& package) {
    // The entries in archive order, with the generated ones kept alive until
    // the archive is closed.
    std::vector<std::vector<std::uint8_t>> generated;
    generated.reserve(2 + package.part_relationships.size());
    std::vector<std::unique_ptr<DeflatedEntry>> entries;
    entries.reserve(generated.capacity() + package.parts.size());
    const auto add_generated = [&](std::string_view name, std::vector<std::uint8_t> data) {
        // The entry keeps a span of the inner vector's heap buffer, which stays where it is even
        // if `generated` itself grows.
        generated.push_back(std::move(data));
        entries.push_back(std::make_unique<DeflatedEntry>(name, generated.back()));
    };
    const auto add_rels = [&](const PartName& source, const Relationships& relationships) {
        add_generated(zip_entry_name(rels_part_name(source)), write_relationships(relationships));
    };
    add_generated("[Content_Types].xml",
                  write_content_types(build_content_types(package.defaults, package.parts)));
    if (package.package_relationships)
        add_generated("_rels/.rels", write_relationships(*package.package_relationships));
    for (const Part& part : package.parts) {
        auto& entry = entries.emplace_back(
            std::make_unique<DeflatedEntry>(zip_entry_name(part.name), part.data));
        // The deflated form is reused only if it was made from as many bytes as the part holds
        // now; otherwise deflate_entries makes a new one. A part with empty `data` takes its
        // deflated form whatever size that records.
        if (part.deflated && (part.data.empty() || part.deflated->size == part.data.size()))
            entry->compressed = &*part.deflated;
        if (const Relationships* relationships = part_relationships(package, part.name))
            add_rels(part.name, *relationships);
    }
    for (const auto& [source, relationships] : package.part_relationships)
        if (find_part(package, source) == nullptr) add_rels(source, relationships);
    // Has to come before add_entry, which refuses an entry whose `compressed` is still null.
    deflate_entries(entries);

    auto opened = open_archive(nullptr, 0, ZIP_TRUNCATE);
    if (!opened) return std::unexpected(std::move(opened.error()));
    // Declared after `entries`, so that on an early return the archive is discarded while the
    // entries its sources point at still exist.
    Archive archive = std::move(opened->archive);
    zip_source_keep(opened->source); // read back after the archive is closed
    // Holds the reference just taken and drops it on every way out.
    Source buffer(opened->source);
    for (const auto& entry : entries)
        if (auto added = add_entry(archive.get(), *entry); !added)
            return std::unexpected(std::move(added.error()));

    // Here libzip calls deflated_source and writes the archive into the buffer. A failed close
    // leaves the archive open, so its error can still be read and the handle then discards it.
    if (zip_close(archive.get()) != 0) return zip_failure(zip_strerror(archive.get()));
    archive.release(); // closed, and so freed

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0)
        return zip_failure(zip_error_strerror(zip_source_error(buffer.get())));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.size));
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    // A short read counts as a failure too, so that a truncated archive is not returned.
    if (got < 0 || static_cast<std::uint64_t>(got) != stat.size)
        return io_failure(zip_error_strerror(zip_source_error(buffer.get())));
    return bytes;
}

// A linear search by PartName's equality, which ignores ASCII case. The pointer goes into `parts`
// and may dangle once parts are added or removed.
const Part* find_part(const Package& package, const PartName& name) {
    const auto found = std::find_if(package.parts.begin(), package.parts.end(),
                                    [&](const Part& part) { return part.name == name; });
    return found == package.parts.end() ? nullptr : &*found;
}

std::optional<PartContent> put_part(Package& package, PartName name, std::string content_type,
                                    std::vector<std::uint8_t> data) {
    // A replaced part keeps its place, its name as first spelled and its relationships, while a
    // new one goes to the end. An empty result therefore means that the part is new.
    for (Part& part : package.parts) {
        if (part.name == name) {
            PartContent old{std::exchange(part.content_type, std::move(content_type)),
                            std::exchange(part.data, std::move(data))};
            // The deflated form belongs to the old data. It must go here, because the size test in
            // write_package cannot tell new data of the same length from the old.
            part.deflated.reset();
            return old;
        }
    }
    package.parts.push_back({std::move(name), std::move(content_type), std::move(data)});
    return std::nullopt;
}

std::optional<PartContent> put_part_str(Package& package, PartName name,
                                        std::string_view content_type,
                                        std::vector<std::uint8_t> data) {
    return put_part(package, std::move(name), std::string(content_type), std::move(data));
}

const Relationships* part_relationships(const Package& package, const PartName& name) {
    const auto found = package.part_relationships.find(name);
    return found == package.part_relationships.end() ? nullptr : &found->second;
}

std::optional<Relationships> set_part_relationships(Package& package, PartName name,
                                                    Relationships relationships) {
    // If the part has an entry already, its key stays as it was first spelled. An entry that held
    // no relationships comes back as an empty set; nullopt means there was no entry.
    const auto [slot, inserted] = package.part_relationships.try_emplace(std::move(name));
    std::optional<Relationships> old;
    if (!inserted) old = std::move(slot->second);
    slot->second = std::move(relationships);
    return old;
}

Relationships& package_relationships_mut(Package& package) {
    // From here on the package has a set, so write_package writes "_rels/.rels" even if nothing is
    // ever added to it.
    if (!package.package_relationships) package.package_relationships.emplace();
    return *package.package_relationships;
}

std::optional<PartName> main_document_part(const Package& package) {
    if (!package.package_relationships) return std::nullopt;
    // External targets lie outside the package and cannot be its main part, so they are passed
    // over. Among several matches the first one listed wins.
    const auto first_internal = [&](std::string_view type) -> const Relationship* {
        for (const Relationship& relationship : *package.package_relationships)
            if (!relationship.external && relationship.type == type) return &relationship;
        return nullptr;
    };
    const Relationship* chosen = first_internal(office_document_type);
    if (chosen == nullptr) chosen = first_internal(strict_office_document_type);
    if (chosen == nullptr) return std::nullopt;
    // The package's relationships resolve against the root, so "word/document.xml" and
    // "/word/document.xml" give the same name. The result is not looked up in `parts` and may name
    // a part that is not there.
    auto resolved = resolve_target("/", chosen->target);
    if (!resolved) return std::nullopt;
    return std::move(*resolved);
}

} // namespace fennory::ooxml
