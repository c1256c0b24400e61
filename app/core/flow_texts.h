// The texts of the write and read flows: the result lines the controller builds and the dialogs
// the "Write KTL" and "Read KTL" buttons show, kept here so the screens only display them.
#pragma once

#include <string>
#include <vector>

namespace ktl {

// Result lines of write().
inline constexpr const char kNoKtlConnectedLine[] = "No KTL connected.";
inline constexpr const char kStillWaitingLine[] =
    "Still waiting for the previous write to be confirmed.";
inline constexpr const char kFixFieldsHeading[] = "Fix these fields first:";
inline constexpr const char kWriteAllRefusedHeading[] =
    "Nothing was written. These units cannot take the settings:";

// Per-unit endings of a batch's result lines, after the unit's display name and ": ".
inline constexpr const char kSavedAndConfirmed[] = "saved and confirmed";
inline constexpr const char kDisconnectedBeforeConfirmed[] =
    "disconnected before the write was confirmed";

// Per-unit endings of a rig write's lines, after the unit's name and ": ".
inline constexpr const char kNotConnected[] = "not connected";
inline constexpr const char kRefusedPrefix[] = "refused: ";
inline constexpr const char kWriteFailedPrefix[] = "write failed: ";
inline constexpr const char kListedTwice[] =
    "listed more than once; only its first entry is written";

// "Write KTL": asked before enabled channels are dropped on a unit with fewer channels.
inline constexpr const char kPartialWriteTitle[] = "Some channels will not be written";
std::string partialWriteMessage(const std::vector<std::string> &warnings);

// "Write KTL": what the write changes on each unit, asked before anything is sent.
inline constexpr const char kWriteReviewTitle[] = "Review write";
inline constexpr const char kNothingToWriteTitle[] = "Nothing to write";
inline constexpr const char kNothingToWriteLine[] =
    "Nothing to write: the units already have these settings";

// "Write KTL": the lines of a refused write.
inline constexpr const char kNotWrittenTitle[] = "Not written";

// The end of a write batch.
inline constexpr const char kWriteCompleteTitle[] = "Write complete";
inline constexpr const char kWriteProblemTitle[] = "Write problem";
const char *writeBatchTitle(bool allOk);

// "Read KTL": asked before changes that have not been written are discarded.
inline constexpr const char kReadConfirmTitle[] = "Read KTL";
inline constexpr const char kReadConfirmMessage[] =
    "Discard the changes that have not been written and load the unit's settings?";

} // namespace ktl
