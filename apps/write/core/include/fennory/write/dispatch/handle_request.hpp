#pragma once

// The "dispatch" protocol end to end: one request text in, one reply text
// out, run against the calling window's edit session.
//
// handle_request never fails: every fault becomes an "err" reply with a code
// the page can branch on. A request that fails changes nothing: not the
// document, not the history, the revision, the dirty or template flag or the
// user. The user given by setUser stays with the window across documents that
// replace the open one.

#include "fennory/write/dispatch/edit_session.hpp"
#include "fennory/write/dispatch/reply.hpp"
#include "fennory/write/dispatch/request.hpp"

#include <fennory/write/engine_error.hpp>
#include <string>
#include <string_view>

namespace fennory::dispatch {

// The wire code of an engine error ("unknown_block", ..., "internal").
std::string_view error_code(const write::EngineError& error);
ReplyError reply_error(const write::EngineError& error);

// Runs a decoded request.
Response run_request(EditSession& session, Request request);

std::string handle_request(EditSession& session, std::string_view request);

} // namespace fennory::dispatch
