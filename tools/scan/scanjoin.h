#pragma once

#include <iosfwd>

struct ScanOptions;

// Exit statuses of a join beyond the scan's, as in sysexits.h.
enum JoinStatus {
    JoinDataError = 65,  // EX_DATAERR: a part is missing, repeated, truncated or foreign
    JoinNoInput = 66,    // EX_NOINPUT: a part cannot be read
};

// Joins the summaries of a scan's shards, made with --shard K/N for every K
// of one N and these options, into the whole scan's, options.joinPath.
// Each part is known by its rows, so they may come in any order: its first
// row says which shard it is, and then its rows must be exactly that
// shard's sweeps in scan order. Every part is checked before a byte is
// written; a part that fails is named on err and nothing is written.
int RunJoin(const ScanOptions& options, std::ostream& err);
