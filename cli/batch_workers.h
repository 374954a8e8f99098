#pragma once
// A batch's pictures made by worker processes. The batch process reads the lines and hands
// them out through one pipe of fixed-size records, which the workers take as they become
// free; each worker sends back one record per line (empty message when made), and the batch
// process reports in line order. Each worker starts its own graphics session (the session is
// process-wide), so the batch process must not have started one. When the workers would
// oversubscribe the CPUs, each gets its own share of them, so that the fill inside a worker
// starts no threads of its own beyond that share.
//
// A worker that cannot be started or ends abnormally is reported. The line it was making
// is made again by a fresh worker once the others are done; a line whose worker ends twice is
// reported as not made. Lines are never silently missing.
//
// Test hook, read only by workers: VANTREL_CLI_TEST_WORKER_DEATH makes a worker kill itself
// (SIGKILL): "start" the first worker before it takes a line; "line:N" the worker that takes
// line N, in the first round only; "line:N:always" every worker that takes line N.
#include "cli/batch_ledger.h"
#include "cli/batch_line.h"
#include "cli/batch_source.h"

namespace vantrel::cli {

// Makes every line of source with `jobs` (2 or more) workers. False when not one worker
// could be started (or a graphics session runs here); then no line has been taken from source.
bool RunBatchWorkers(const BatchPlan& plan, int jobs, BatchSource& source, BatchLedger& ledger);

}  // namespace vantrel::cli
