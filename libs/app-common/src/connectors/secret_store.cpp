// Secrets live in the desktop's secret store (the Secret Service on the
// session bus), one item per id under the service "Fennory connections".
// Where no such store answers, the commands fail: a secret is never kept
// anywhere else, least of all in a file in the clear. No message quotes a
// secret.

#include "fennory/app/connectors/connector_commands.hpp"
#include "fennory/app/sessions/session_files.hpp"

#include <libsecret/secret.h>

namespace fennory::app {
namespace {

constexpr const char* service_name = "Fennory connections";

const SecretSchema* schema() {
    static const SecretSchema value = {"org.fennory.Write.Connection",
                                       SECRET_SCHEMA_DONT_MATCH_NAME,
                                       {
                                           {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       },
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
    return &value;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

ConnectorError store_failure(GError* raw) {
    const std::unique_ptr<GError, ErrorDeleter> error(raw);
    return ConnectorError{.kind = ConnectorErrorKind::storage,
                          .status = {},
                          .message = std::string("secret store unavailable: ") +
                                     (error ? error->message : "unknown failure")};
}

std::expected<std::string, ConnectorError> checked_id(std::string_view id) {
    if (!is_plain_id(id))
        return std::unexpected(
            ConnectorError{.kind = ConnectorErrorKind::invalid,
                           .status = {},
                           .message = "invalid connection id " + std::string(id)});
    return std::string(id);
}

} // namespace

std::expected<std::optional<std::string>, ConnectorError>
connector_secret_get(std::string_view id) {
    auto account = checked_id(id);
    if (!account) return std::unexpected(std::move(account.error()));
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", service_name,
                                                "account", account->c_str(), nullptr);
    if (error != nullptr) return std::unexpected(store_failure(error));
    if (secret == nullptr) return std::optional<std::string>();
    std::optional<std::string> value(secret);
    secret_password_free(secret); // wipes the store's copy
    return value;
}

std::expected<void, ConnectorError> connector_secret_set(std::string_view id,
                                                         std::string_view secret) {
    auto account = checked_id(id);
    if (!account) return std::unexpected(std::move(account.error()));
    // The store keeps C strings: a NUL would end the secret early and a
    // different one would be kept without a word.
    if (secret.find('\0') != std::string_view::npos)
        return std::unexpected(
            ConnectorError{.kind = ConnectorErrorKind::invalid,
                           .status = {},
                           .message = "the secret holds a NUL character, which cannot be stored"});
    const std::string label = std::string(service_name) + ": " + *account;
    const std::string text(secret);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, &error,
        "service", service_name, "account", account->c_str(), nullptr);
    if (error != nullptr || !stored) return std::unexpected(store_failure(error));
    return {};
}

std::expected<void, ConnectorError> connector_secret_delete(std::string_view id) {
    auto account = checked_id(id);
    if (!account) return std::unexpected(std::move(account.error()));
    GError* error = nullptr;
    // False without an error means there was nothing to delete.
    secret_password_clear_sync(schema(), nullptr, &error, "service", service_name, "account",
                               account->c_str(), nullptr);
    if (error != nullptr) return std::unexpected(store_failure(error));
    return {};
}

} // namespace fennory::app
