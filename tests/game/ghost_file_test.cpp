/*
 * Exercises ghosts from three sides: GhostRecorder builds runs, EncodeGhost and DecodeGhost turn
 * them into bytes and back, and GhostStore keeps them on disk by level name. sampleRun gives the
 * shared input, and damaged variants are made by altering its encoded bytes. Where a changed field
 * has to get past the checksum, reseal is called after the change. Refusals are told apart by
 * their message, in the decoder's error or in the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "game/ghost_file.hpp"
#include "game/ghost_recorder.hpp"
#include "game/ghost_store.hpp"
#include "platform/file_system.hpp"
#include "platform/log.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Frames are 0.02 s apart and the state changes every 30 frames, so frame 100 gets 100 / 30 % 4 =
// 3, Sprint. The default 120 frames use all four states and last the stamped 2.40 s.
GhostRun sampleRun(std::size_t frames = 120) {
  GhostRecorder recorder;
  recorder.Start("level_3", 20000);
  const char* states[] = {"idle1", "Run", "Jump", "Sprint"};
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) * 0.02f;
    recorder.Record({2.5f + t * 7.0f, 12.0f + 0.3f * t, -0.25f * t}, t * 33.0f - 180.0f, states[i / 30 % 4]);
  }
  recorder.StampTime(240);
  return recorder.run();
}

Bytes encoded(const GhostRun& run) {
  auto bytes = EncodeGhost(run);
  // EXPECT, not ASSERT, because an ASSERT cannot be used in a function that returns a value; a
  // failed encode yields empty bytes.
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes.ok() ? *bytes : Bytes{};
}

bool logged(const LogCapture& log, const std::string& start) {
  for (const std::string& line : log.lines()) {
    // rfind with position 0 matches only at the start of the line, leaving the rest of the message
    // open.
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

// Writes the checksum of everything before it, so a test can change a field and keep the file
// otherwise sound.
void reseal(Bytes& bytes) {
  const std::uint32_t crc = Crc32(std::span(bytes).first(bytes.size() - 4));
  // Low byte first: 0x11223344 is stored as 44 33 22 11. The buffer must hold at least these four
  // bytes.
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
}

TEST(GhostFile, ARunComesBackBitForBit) {
  const GhostRun run = sampleRun();
  const Bytes bytes = encoded(run);
  // Each frame takes 17 bytes, four floats and one state index, so the whole comes to 51 + 2040 +
  // 4 = 2095.
  EXPECT_EQ(bytes.size(), 16 + 1 + 7 + 1 + (1 + 5) + (1 + 3) + (1 + 4) + (1 + 6) + 4 + 120 * 17 + 4)
      << "a fixed layout, one small record a step";
  auto back = DecodeGhost(bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->level, "level_3");
  EXPECT_EQ(back->centiseconds, 240);
  EXPECT_EQ(back->stepMicroseconds, 20000u);
  EXPECT_EQ(back->states, (std::vector<std::string>{"idle1", "Run", "Jump", "Sprint"}));
  ASSERT_EQ(back->frames.size(), run.frames.size());
  for (std::size_t i = 0; i < run.frames.size(); ++i) {
    EXPECT_EQ(back->frames[i].position, run.frames[i].position) << i;
    EXPECT_EQ(back->frames[i].yaw, run.frames[i].yaw) << i;
    // Compared by name, since an index means nothing without its own list of names.
    EXPECT_EQ(back->states[back->frames[i].state], run.states[run.frames[i].state]) << i;
  }
}

// Written by hand from the layout in ghost_file.hpp, with zlib's CRC-32, apart from this code.
TEST(GhostFile, AFileWrittenToTheDocumentedLayoutReads) {
  const char* source = std::getenv("CUBEWORTH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "CUBEWORTH_SOURCE_DIR is not set";
  const auto bytes = ReadWholeFile(std::filesystem::path(source) / "fuzz/ghost_corpus/six_frames.ghost");
  ASSERT_TRUE(bytes);
  const auto run = DecodeGhost(*bytes);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run->level, "level_1");
  EXPECT_EQ(run->centiseconds, 12);
  ASSERT_EQ(run->frames.size(), 6u);
  EXPECT_FLOAT_EQ(run->frames[5].position.z, 13.0f);
  EXPECT_FLOAT_EQ(run->frames[5].yaw, 85.0f);
  EXPECT_EQ(run->states[run->frames[5].state], "Jump");
  // Encoding again must give the same file, so the writer is held to the layout as well as the
  // reader.
  EXPECT_EQ(*EncodeGhost(*run), *bytes);
}

TEST(GhostFile, DamagedOrForeignBytesAreRefusedWithTheReason) {
  const Bytes good = encoded(sampleRun());
  struct Case {
    const char* what;
    std::function<Bytes()> bytes;
    const char* error;
  };
  const auto changed = [&](std::function<void(Bytes&)> change) {
    // good and change are copied into the returned function, which outlives this call, so each
    // case damages a fresh copy.
    return [good, change] {
      Bytes b = good;
      change(b);
      return b;
    };
  };
  // The cases also fix the order of the checks. Cut files no longer end in a matching checksum yet
  // must be reported as truncated, so length is judged before the checksum. Changes to version,
  // flags, state or position are resealed, so that the checksum cannot be what refuses them.
  for (const Case& c : {
           Case{"empty", [] { return Bytes{}; }, "not a ghost file"},
           Case{"a level file", [] { return Bytes{0, 1, 0, 0, 0, 255, 255, 255, 255}; }, "not a ghost file"},
           Case{"cut in the header", changed([](Bytes& b) { b.resize(20); }), "truncated header"},
           Case{"cut in the frames", changed([](Bytes& b) { b.resize(b.size() - 30); }), "truncated (30 bytes missing)"},
           Case{"checksum cut off", changed([](Bytes& b) { b.resize(b.size() - 2); }), "truncated (2 bytes missing)"},
           Case{"bytes after the end", changed([](Bytes& b) { b.push_back(0); }), "1 bytes after the end"},
           Case{"one bit flipped", changed([](Bytes& b) { b[b.size() / 2] ^= 0x10; }), "checksum mismatch"},
           Case{"wrong checksum", changed([](Bytes& b) { b.back() ^= 0xFF; }), "checksum mismatch"},
           Case{"a later version", changed([](Bytes& b) { b[4] = 2; reseal(b); }), "version 2, this game reads 1"},
           Case{"flags of a later game", changed([](Bytes& b) { b[6] = 1; reseal(b); }), "unknown flags 1"},
           Case{"frame count past ten minutes", changed([](Bytes& b) {
                  // The count sits right after the state names, 120 frames and the checksum from the end.
                  const std::size_t at = b.size() - 4 - 120 * 17 - 4;
                  // Ten minutes at 0.02 s is 30000 frames, so this is one too many. The file is
                  // not resealed and is far too short for the count, so the count must be refused
                  // before length and checksum are judged.
                  const std::uint32_t frames = 30001;
                  std::memcpy(&b[at], &frames, 4);
                }), "30001 frames, more than ten minutes"},
           Case{"larger than any ghost", [] { return Bytes(GhostFile::kMaxBytes + 1, 0); }, "file too large"},
           Case{"a state index past the names", changed([](Bytes& b) { b[b.size() - 5] = 9; reseal(b); }),
                "names an animation state that is not listed"},
           Case{"a position that is no number", changed([](Bytes& b) {
                  const std::uint32_t nan = 0x7FC00000u;
                  // Overwrites the first float of the last frame, which starts 17 bytes before the
                  // checksum.
                  std::memcpy(&b[b.size() - 4 - 17], &nan, 4);
                  reseal(b);
                }), "not a number"},
       }) {
    const Bytes bytes = c.bytes();
    const auto run = DecodeGhost(bytes);
    ASSERT_FALSE(run.ok()) << c.what;
    EXPECT_NE(run.error().find(c.error), std::string::npos) << c.what << ": " << run.error();
  }
}

TEST(GhostFile, ARunLongerThanTenMinutesIsNotKept) {
  GhostRecorder recorder;
  recorder.Start("level_1", 20000);
  for (std::size_t i = 0; i < GhostFile::kMaxFrames; ++i) recorder.Record({0, 0, 0}, 0, "Run");
  EXPECT_TRUE(recorder.kept()) << "exactly ten minutes still fits";
  EXPECT_TRUE(EncodeGhost(recorder.run()).ok());
  recorder.Record({0, 0, 0}, 0, "Run");
  EXPECT_FALSE(recorder.kept());
  EXPECT_EQ(recorder.frameCount(), 0u) << "the whole run is dropped";

  GhostRun tooLong = sampleRun(1);
  // Goes around the recorder to show that the encoder keeps the limit itself.
  tooLong.frames.resize(GhostFile::kMaxFrames + 1);
  EXPECT_FALSE(EncodeGhost(tooLong).ok());
  recorder.Start("level_1", 20000);
  EXPECT_TRUE(recorder.kept()) << "a new run starts afresh";
}

TEST(GhostStore, OnlyASoundGhostOfTheSameLevelAndStepLoadsAndEveryRefusalIsLogged) {
  test::TempDir dir;
  FileSystem files(dir.path());
  const GhostRun run = sampleRun();
  ASSERT_TRUE(GhostStore::Save(files, run));
  const auto path = GhostStore::PathOf(files, "level_3");
  EXPECT_EQ(path, dir.path() / "Ghosts" / "level_3.ghost");
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    EXPECT_EQ(entry.path(), path) << "no temporary file is left behind";
  }
  auto loaded = GhostStore::Load(files, "level_3", 20000);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->frames.size(), run.frames.size());

  // Capturing starts after the successful load, so the empty log below belongs to the missing file
  // alone.
  LogCapture log;
  EXPECT_FALSE(GhostStore::Load(files, "level_4", 20000)) << "no file, no ghost";
  EXPECT_TRUE(log.lines().empty()) << "a missing ghost is not a fault";
  EXPECT_FALSE(GhostStore::Load(files, "level_3", 10000));
  EXPECT_TRUE(log.contains("Ghost of level_3 ignored: recorded at a step of 20000 us"));

  // Another level's ghost under this level's name.
  std::filesystem::copy_file(path, GhostStore::PathOf(files, "level_5"));
  EXPECT_FALSE(GhostStore::Load(files, "level_5", 20000));
  EXPECT_TRUE(log.contains("Ghost of level_5 ignored: it is the ghost of level_3"));

  Bytes damaged = encoded(run);
  damaged[damaged.size() - 100] ^= 1;  // inside the frames
  ASSERT_TRUE(files.WriteAll(path, damaged));
  EXPECT_FALSE(GhostStore::Load(files, "level_3", 20000));
  EXPECT_TRUE(log.contains("Ghost of level_3 ignored: ghost: checksum mismatch"));

  // These bytes do not start like a ghost either, so the message shows that size is checked first.
  ASSERT_TRUE(files.WriteAll(path, Bytes(GhostFile::kMaxBytes + 1, 'x')));
  EXPECT_FALSE(GhostStore::Load(files, "level_3", 20000));
  EXPECT_TRUE(logged(log, "Ghost of level_3 ignored: file too large"));

  EXPECT_TRUE(GhostStore::PathOf(files, "../prefs").empty()) << "a ghost stays in its folder";
}

}  // namespace
}  // namespace cw
