// The command line's words about records: --record FILE, --no-record (or DALVO_RECORD=0),
// --replay FILE and --check; and the recorder they ask for.
#pragma once

#include <memory>
#include <string>

#include "record/recorder.h"

namespace dalvo {

inline constexpr const char* kRecordVariable = "DALVO_RECORD";

struct RecordOptions {
  std::string record;  // --record FILE
  bool off = false;    // --no-record, or DALVO_RECORD=0
  std::string replay;  // --replay FILE
  bool check = false;  // --check: replay without a terminal, say the verdict
  std::string error;   // a word missing its file, or --check without --replay
};

// Takes the words above out of argv (argc shrinks), so the other options never see them.
RecordOptions TakeRecordOptions(int& argc, char** argv);

// The recorder the options ask for, or none: recording turned off, or no safe place for it.
// The state directory is never used where it is the directory of the score table at
// `score_path`.
std::unique_ptr<Recorder> MakeRecorder(const RecordOptions& options, RecordingPlan plan,
                                       const std::string& score_path);

}  // namespace dalvo
