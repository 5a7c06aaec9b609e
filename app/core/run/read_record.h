// What one read found, written onto its file's record: its status, code or codes, corners and
// reason. The one place where a read's answer becomes part of what the plan is computed from, for
// a run's reads and a watch session's alike.
#pragma once

#include "core/fs/file_identity.h"
#include "core/record/found_codes.h"
#include "core/record/ui_file.h"
#include "core/run/vornik.h"

#include <optional>

namespace brindle {

// `identity` is the file's as the read began; `request` what the read looked for; `rule` what a
// frame with several codes does.
void recordRead(UIFile& file, const std::optional<FileIdentity>& identity,
                const ReadRequest& request, const ReadResult& result, SeveralCodes rule);

} // namespace brindle
