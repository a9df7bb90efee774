// The loaders under fuzzing, each entered as the game enters it, with the checks that tell a finding.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameTypes.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SceneIO.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StringFormat.h"
#include "engine/core/World.h"
#include "engine/ink/Story.h"
#include "engine/input/InputScript.h"
#include "engine/localization/Localization.h"
#include "engine/steam/LocalLeaderboardFile.h"
#include "fuzz/FuzzTarget.h"
#include "persistence/SaveGameStore.h"
#include "persistence/StringCipher.h"
#include "persistence/UpgradeRecordStore.h"
#include "persistence/UserSettingsData.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Each run function here feeds one input to one loader and calls Check on what must hold
// afterwards. Targets() pairs them with seed patterns and a setup function, which has to run first
// because it points the engine at the scratch folder and, for some targets, registers the game
// types. The file and record targets share one shape: a bad text must be kept aside, a good one
// must survive save and reload. Runs share the engine's static world and the scratch folders, so
// they clear what earlier runs left behind.
std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Returns nullopt for a file that cannot be opened and an empty string for an empty one, so
// callers can tell the two apart. Binary mode keeps the bytes as they are, which the exact
// comparisons below depend on.
std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The check also covers a failed open, since that leaves the stream false. Trouble with the
// scratch disk then shows under its own message instead of looking like a fault of the loader.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  Check(static_cast<bool>(out), "the fuzzer could not write its scratch file " + p.string());
}

// Files in `folder` other than `keep`, by name.
std::vector<fs::path> OtherFiles(const fs::path& folder, const fs::path& keep) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A missing or unreadable folder sets ec and ends the loop, giving an empty list. Paths are
  // compared as spelled, so `keep` has to be built on the same folder path that is passed here.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
    if (it->path() != keep) out.push_back(it->path());
  return out;
}

// Must run before each input is written: a copy left by an earlier run would otherwise count as
// this run's moved-aside file. Errors are dropped here because the WriteFile that follows fails if
// the folder is not there.
void EmptyFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
}

// A bad file must survive as a copy holding exactly what was read.
void CheckMovedAside(const fs::path& folder, const fs::path& file, const std::string& original, const char* what) {
  // Callers come here once the file itself is gone. One exact copy is enough and its name does not
  // matter; an unreadable candidate compares as nullopt and so never matches.
  const std::vector<fs::path> others = OtherFiles(folder, file);
  bool kept = false;
  for (const fs::path& p : others)
    if (ReadFile(p) == original) kept = true;
  Check(kept, std::string(what) + ": a file that did not load was not kept aside unchanged");
}

// The data folder must be the same path PrefsFolder() returns, because RunPrefs empties that
// folder and then looks there for copies. Pointing it at scratch also keeps the runs away from a
// player's real files.
void SetupWorld() {
  engine::Application::SetDataFolder(fs::path(ScratchFolder()) / "data");
  engine::World::Reset();
}

// For targets whose inputs can name the game's own types; the world is reset before those types
// are registered.
void SetupGame() {
  SetupWorld();
  app::RegisterGameTypes();
}

// Objects made by earlier runs go with the world now and then, so memory stays flat.
void ResetWorldEvery(unsigned n) {
  // One counter serves all callers, counting from process start. With n = 500 the world is reset
  // at calls 500, 1000 and so on, before that call builds anything.
  static unsigned runs = 0;
  if (++runs % n == 0) engine::World::Reset();
}

// --- scenes and prefabs -----------------------------------------------------------

void RunScene(const uint8_t* data, size_t size) {
  ResetWorldEvery(2000);
  // The last argument turns exceptions off, so malformed text comes back as a discarded value. An
  // exception that does escape a run is therefore the loader's and counts as a finding.
  const engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return;  // the scene manager's own first check
  const int handle = engine::World::CreateScene("FuzzScene", "scenes/Fuzz.scene", -1);
  engine::SceneIO::Result r = engine::SceneIO::Build(doc, handle, "scenes/Fuzz.scene");
  // A refused scene is a normal outcome. Only a failure that still returns root objects is
  // reported, because a caller that stops at `ok` would leave them behind.
  if (!r.ok) Check(r.roots.empty(), "scene: a failed build handed back objects");
  // Done for failed builds as well, so the scene created for this input does not stay behind for
  // the next run.
  engine::World::UnloadSceneNow(handle);
  engine::World::ForgetScene(handle);
}

// The same, then Awake and OnEnable of what was built, as a scene load runs them.
void RunSceneAwake(const uint8_t* data, size_t size) {
  ResetWorldEvery(500);
  const engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return;
  const int handle = engine::World::CreateScene("FuzzScene", "scenes/Fuzz.scene", -1);
  // Set before the build, so code run by Awake or OnEnable that asks for the active scene gets
  // this one and not a scene from an earlier run.
  engine::World::SetActiveScene(handle);
  engine::SceneIO::Result r = engine::SceneIO::Build(doc, handle, "scenes/Fuzz.scene");
  // Only a complete build is woken; a failed one goes straight to the unload.
  if (r.ok) engine::SceneIO::Activate(r);
  engine::World::UnloadSceneNow(handle);
  engine::World::ForgetScene(handle);
}

// Shared body of the prefab and asset targets. A null result means the text was refused, which is
// no finding. An object that does come back is destroyed here, so it does not wait for the next
// world reset.
void RunAssetText(const char* path, const uint8_t* data, size_t size) {
  ResetWorldEvery(2000);
  engine::Object* o = engine::AssetDatabase::LoadUncachedText(path, Text(data, size));
  if (o) engine::World::DestroyNow(o);
}

// The two wrappers differ only in the path they pass, whose extension says which kind of file the
// text claims to be.
void RunPrefab(const uint8_t* data, size_t size) { RunAssetText("prefabs/Fuzz.prefab", data, size); }
void RunAsset(const uint8_t* data, size_t size) { RunAssetText("Fuzz.asset", data, size); }

// --- behaviour trees ----------------------------------------------------------------

void RunTree(const uint8_t* data, size_t size) {
  ResetWorldEvery(2000);
  std::unique_ptr<engine::BehaviorTreeAsset> asset =
      engine::BehaviorTreeAsset::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "behavior/Fuzz.tree.json");
  // Bad text must still yield an asset object, with valid() telling whether it can be used. A null
  // here would break callers that go straight to valid().
  Check(asset != nullptr, "tree: the parser handed back no asset");
  if (!asset->valid()) return;
  engine::GameObject* go = engine::GameObject::Create("FuzzTree");
  auto* tree = go->AddComponent<engine::BehaviorTree>();
  // The tree gets a raw pointer while `asset` keeps ownership. The object is destroyed below
  // before `asset` leaves scope, so the tree does not outlive what it points to.
  tree->SetAsset(asset.get());
  engine::World::DestroyNow(go);
}

// --- player preferences ---------------------------------------------------------------

fs::path PrefsFolder() { return fs::path(ScratchFolder()) / "data"; }

// Goes through two rounds: load the input and save it, then reload that file and save again. The
// first save must keep the entries, and the second must produce the same bytes.
void RunPrefs(const uint8_t* data, size_t size) {
  const std::string original = Text(data, size);
  const fs::path folder = PrefsFolder();
  EmptyFolder(folder);
  const fs::path file = engine::PlayerPrefs::FilePath();
  WriteFile(file, original);
  engine::PlayerPrefs::Reload();
  (void)engine::PlayerPrefs::HasKey("AppVersion");  // the first use reads the file
  // After the load, a missing file means the prefs refused it and moved it away. A file still in
  // place means it was accepted, and the rest of the run holds it to that.
  if (!fs::exists(file)) {
    CheckMovedAside(folder, file, original, "prefs");
    return;
  }
  // Loaded: every entry must come back through a save and a second load.
  const engine::Json doc = engine::Json::parse(original, nullptr, false);
  // Parses the input independently of the prefs code. This catches a loader that leaves a broken
  // file in place and carries on as if it had been read.
  Check(!doc.is_discarded() && doc.is_object(), "prefs: text that is no JSON object was taken as prefs");
  // Adding and removing a probe key puts a change in front of Save while leaving the entries as
  // they were, so the comparison below can still expect the input's own entries.
  engine::PlayerPrefs::SetInt("\x01fuzz-probe", 1);
  engine::PlayerPrefs::DeleteKey("\x01fuzz-probe");
  Check(engine::PlayerPrefs::Save(), "prefs: saving loaded prefs failed");
  const std::optional<std::string> saved = ReadFile(file);
  Check(saved.has_value(), "prefs: the saved file is missing");
  const engine::Json again = engine::Json::parse(*saved, nullptr, false);
  Check(!again.is_discarded() && again.is_object(), "prefs: the saved file is not a JSON object");
  // Equal counts here, together with finding each input key in the loop below, prove that both
  // files hold the same set of keys.
  Check(again.size() == doc.size(), "prefs: a save lost or added entries (" + std::to_string(doc.size()) + " read, " +
                                        std::to_string(again.size()) + " written)");
  for (const auto& [key, value] : doc.items()) {
    const auto it = again.find(key);
    Check(it != again.end(), "prefs: a save lost the entry \"" + key + "\"");
    // Strings, integers and objects must match exactly, while fractions are compared as float. An
    // input of 0.1 may be written back as 0.10000000149, and both round to the same float.
    // Booleans, nulls and arrays are only checked for presence.
    if (value.is_string() || value.is_number_integer() || value.is_object())
      Check(*it == value, "prefs: a save changed the entry \"" + key + "\"");
    else if (value.is_number_float())
      Check(it->is_number() && static_cast<float>(it->get<double>()) == static_cast<float>(value.get<double>()),
            "prefs: a save changed the number of \"" + key + "\"");
  }
  // Drops the values in memory, so the next HasKey has to read the file just saved. If that file
  // were refused, a moved-aside copy would appear next to it and fail the check below.
  engine::PlayerPrefs::Reload();
  (void)engine::PlayerPrefs::HasKey("AppVersion");
  Check(OtherFiles(folder, file).empty(), "prefs: the game could not read back the file it saved");
  engine::PlayerPrefs::SetInt("\x01fuzz-probe", 1);
  engine::PlayerPrefs::DeleteKey("\x01fuzz-probe");
  Check(engine::PlayerPrefs::Save(), "prefs: saving reloaded prefs failed");
  // Compares raw bytes, so a changed entry order or number format between two saves counts as a
  // failure even when the values are equal.
  Check(ReadFile(file) == saved, "prefs: a second save of the same prefs wrote other text");
}

// --- the records stored in the preferences ------------------------------------------

// A store over a map that records the order of copies kept aside and writes.
class RecordingStore final : public game::ISaveStore {
 public:
  // Starts empty; the check functions put the text under test straight in here, so planting it
  // leaves no event behind.
  std::map<game::SaveKey, std::string> values;
  std::vector<std::pair<char, game::SaveKey>> events;  // 'k' kept aside, 's' set, 'd' deleted

  // Logs the event with the write, so the order of events shows whether KeepAside came first. The
  // flag argument plays no part in this store.
  void SetString(game::SaveKey key, std::string value, bool) override {
    events.push_back({'s', key});
    values[key] = std::move(value);
  }
  // An empty stored text reads as absent, just like a missing key. An empty fuzz input therefore
  // takes the Absent path in the checks below.
  std::optional<std::string> GetString(game::SaveKey key, bool) override {
    auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second;
  }
  // Writes land in the map at once, so nothing is left to flush.
  void Flush() override {}
  void DeleteKey(game::SaveKey key) override {
    events.push_back({'d', key});
    values.erase(key);
  }
  void DeleteAll(const std::vector<game::SaveKey>*) override { values.clear(); }
  // Reports success without storing the text. The checks therefore prove that a copy was asked for
  // in time, not what the copy contained.
  bool KeepAside(game::SaveKey key, std::string_view) override {
    events.push_back({'k', key});
    return true;
  }
  // The stored text was kept before anything replaced or removed it.
  bool KeptBeforeChange(game::SaveKey key) const {
    // The first event for the key decides. Kept then set gives true, set then kept gives false,
    // and no event at all gives false as well.
    for (const auto& [kind, k] : events)
      if (k == key) return kind == 'k';
    return false;
  }
  // Counts sets and deletes only; keeping a copy aside leaves the stored value alone.
  bool Changed(game::SaveKey key) const {
    for (const auto& [kind, k] : events)
      if (k == key && kind != 'k') return true;
    return false;
  }
};

// Reads the text in a throwaway store, so the outcome is known without adding events to the store
// under test. The SaveGame key is just a slot here, used for upgrade and settings texts too. The
// problem text is dropped because callers judge by the returned state.
template <class T>
game::ISaveStore::RecordRead ReadAs(const std::string& text, T& out) {
  RecordingStore s;
  s.values[game::SaveKey::SaveGame] = text;
  std::string problem;
  return s.ReadRecord(game::SaveKey::SaveGame, out, problem);
}

void CheckSaveGame(const std::string& text) {
  RecordingStore store;
  store.values[game::SaveKey::SaveGame] = text;
  game::SaveGameData probe;
  // Classified separately from the load below, so the check does not rely on the code it is
  // testing to say whether the text was good.
  const auto read = ReadAs(text, probe);
  game::SaveGameStore saves(&store);
  saves.Load();
  const auto current = game::SaveGameStore::Current();
  // Holds for every input, including empty and broken text: after Load there must be a current
  // save with at least one level record.
  Check(current && !current->Records.empty(), "records: the save game loaded with no level record");
  // A text that reads wholly but holds no level records is treated like a damaged one and must be
  // kept aside too. Absent is left out because there is nothing to keep.
  const bool whole = read == game::ISaveStore::RecordRead::Whole && !probe.Records.empty();
  if (!whole && read != game::ISaveStore::RecordRead::Absent)
    Check(store.KeptBeforeChange(game::SaveKey::SaveGame), "records: a save game that did not read wholly was not kept aside");
  if (!whole) return;
  // What read wholly is saved as it was read, and reads back the same.
  saves.Save();
  const std::string saved = store.values[game::SaveKey::SaveGame];
  game::SaveGameData back;
  Check(ReadAs(saved, back) == game::ISaveStore::RecordRead::Whole, "records: a saved save game does not read back wholly");
  // Checked before the loop because the loop uses one index for both lists.
  Check(back.Records.size() == current->Records.size(), "records: a save lost level records");
  for (size_t i = 0; i < back.Records.size(); ++i)
    Check(*back.Records[i] == *current->Records[i], "records: level record " + std::to_string(i) + " changed through a save");
}

void CheckUpgrades(const std::string& text) {
  RecordingStore store;
  store.values[game::SaveKey::UpgradeRecords] = text;
  game::UpgradeRecordList probe;
  const auto read = ReadAs(text, probe);
  // The provider returns null, so the store works with no catalog. It then has nothing to measure
  // the records against and must not drop or replace good ones without keeping a copy first.
  game::UpgradeRecordStore upgrades(&store, [] { return static_cast<const game::UpgradeCatalog*>(nullptr); });
  if (read == game::ISaveStore::RecordRead::Partly || read == game::ISaveStore::RecordRead::Unreadable) {
    Check(store.KeptBeforeChange(game::SaveKey::UpgradeRecords), "records: upgrade records that did not read wholly were not kept aside");
    return;
  }
  // Only Absent is left to return here, as the two damaged outcomes were handled above.
  if (read != game::ISaveStore::RecordRead::Whole) return;
  // Rewriting a good record is allowed only after a copy was kept. No change at all passes too.
  Check(!store.Changed(game::SaveKey::UpgradeRecords) || store.KeptBeforeChange(game::SaveKey::UpgradeRecords),
        "records: upgrade records that read wholly were replaced without a catalog");
  upgrades.Save();
  game::UpgradeRecordList back;
  Check(ReadAs(store.values[game::SaveKey::UpgradeRecords], back) == game::ISaveStore::RecordRead::Whole,
        "records: saved upgrade records do not read back wholly");
  Check(back.Entries.size() == upgrades.Entries().size(), "records: a save lost upgrade records");
  // Comparing the serialized texts covers the serialized fields of all entries at once, so a new
  // field in the record needs no extra comparison here.
  Check(engine::JsonUtility::ToJson(back) == engine::JsonUtility::ToJson(upgrades.List()),
        "records: upgrade records changed through a save");
}

void CheckSettings(const std::string& text) {
  RecordingStore store;
  store.values[game::SaveKey::UserSettings] = text;
  game::UserSettingsData probe;
  const auto read = ReadAs(text, probe);
  // Runs on the recording store, while the probe above used its own. Any events in `store` thus
  // come from this load alone.
  const std::optional<game::UserSettingsData> loaded = store.Load<game::UserSettingsData>(game::SaveKey::UserSettings);
  if (read == game::ISaveStore::RecordRead::Partly || read == game::ISaveStore::RecordRead::Unreadable) {
    // Settings read only in part must not be handed out: the load has to give nothing and keep the
    // text.
    Check(!loaded && store.KeptBeforeChange(game::SaveKey::UserSettings), "records: settings that did not read wholly were not kept aside");
    return;
  }
  if (!loaded) return;
  // The comparison starts from the loaded object, not the input text, since spacing or unknown
  // fields in the input need not survive. What must hold is that text written from the object
  // reads back into the same text.
  const std::string saved = engine::JsonUtility::ToJson(*loaded);
  game::UserSettingsData back;
  Check(ReadAs(saved, back) == game::ISaveStore::RecordRead::Whole, "records: saved settings do not read back wholly");
  Check(engine::JsonUtility::ToJson(back) == saved, "records: settings changed through a save");
}

// The record texts a preferences file holds (its string values that are JSON objects).
std::vector<std::string> RecordsOfPrefs(const std::string& file) {
  std::vector<std::string> out;
  const engine::Json doc = engine::Json::parse(file, nullptr, false);
  // A file that does not parse is no object either, so it yields no seeds.
  if (!doc.is_object()) return out;
  // The empty test has to come before front(), which is undefined on an empty string. Only the
  // first character is looked at, so a string such as "{oops" also becomes a seed.
  for (const auto& [key, value] : doc.items())
    if (value.is_string() && !value.get<std::string>().empty() && value.get<std::string>().front() == '{')
      out.push_back(value.get<std::string>());
  return out;
}

// The same text goes through all three record types, so most inputs also exercise the readers with
// fields meant for another record.
void RunRecords(const uint8_t* data, size_t size) {
  ResetWorldEvery(5000);
  const std::string text = Text(data, size);
  CheckSaveGame(text);
  CheckUpgrades(text);
  CheckSettings(text);
  // The result is ignored: only a crash, a hang or an escaped exception counts. A text of 4095
  // bytes is still tried, one of 4096 is not.
  if (size < 4096) (void)game::StringCipher::Decrypt(text, "fuzz");
}

// --- the leaderboard file -----------------------------------------------------------------

bool SameBoards(const std::vector<engine::LocalLeaderboardFile::Board>& a,
                const std::vector<engine::LocalLeaderboardFile::Board>& b) {
  // Sizes are compared first, here and for the rows, so the shared indexes stay in range. Boards
  // and rows are matched by position, which makes a changed order a difference.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].rows.size() != b[i].rows.size()) return false;
    for (size_t j = 0; j < a[i].rows.size(); ++j)
      if (a[i].rows[j].user != b[i].rows[j].user || a[i].rows[j].name != b[i].rows[j].name ||
          a[i].rows[j].score != b[i].rows[j].score)
        return false;
  }
  return true;
}

void RunLeaderboard(const uint8_t* data, size_t size) {
  const std::string original = Text(data, size);
  const fs::path folder = fs::path(ScratchFolder()) / "boards";
  EmptyFolder(folder);
  const fs::path file = folder / "leaderboards.json";
  WriteFile(file, original);
  engine::LocalLeaderboardFile boards(file);
  // Load must return true for a bad file as well, once it has been moved aside. Whether the
  // content was accepted is read from the file still being there.
  Check(boards.Load(), "leaderboard: a bad file could not be moved aside in a writable folder");
  if (!fs::exists(file)) {
    CheckMovedAside(folder, file, original, "leaderboard");
    Check(boards.boards().empty(), "leaderboard: a file moved aside still gave boards");
    return;
  }
  Check(boards.Save(), "leaderboard: saving loaded boards failed");
  // A fresh object, so the rows compared below come from the disk and not from the memory of the
  // one that saved them.
  engine::LocalLeaderboardFile again(file);
  // The exists test is needed because Load also succeeds after moving a file it could not read out
  // of the way.
  Check(again.Load() && fs::exists(file), "leaderboard: the game could not read back the file it saved");
  Check(SameBoards(boards.boards(), again.boards()), "leaderboard: rows changed through a save");
}

// --- input scripts, stories, string tables, the build list --------------------------------

void RunInputScript(const uint8_t* data, size_t size) {
  const engine::InputScript script =
      engine::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "input/Fuzz.input");
  // Starting at 0 lets the first event sit at time zero, and equal times are allowed. 0, 1.5, 1.5
  // passes; 1.5, 1.0 fails.
  double last = 0;
  for (const engine::InputScriptEvent& e : script.events()) {
    Check(std::isfinite(e.time) && e.time >= 0, "input: an event was kept with a time that is no time");
    Check(e.time >= last, "input: an event was kept with a time before the one above it");
    Check(e.deviceIndex >= 1, "input: an event was kept for a device number below 1");
    last = e.time;
  }
}

void RunInk(const uint8_t* data, size_t size) {
  engine::ink::Story story(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!story.loaded()) {
    Check(!story.canContinue(), "ink: a story that failed to load can continue");
    return;
  }
  // Together with the loop limit this bounds a story that never ends: at most 200 moves of up to
  // 20000 steps each. Without it, a mutated jump back to itself would be reported as a hang.
  story.SetMaxStepsPerContinue(20000);
  for (int step = 0; step < 200; ++step) {
    if (story.canContinue()) {
      story.Continue();
    } else if (!story.currentChoices().empty()) {
      // Picking by step number varies the path without randomness, so a replay takes the same one.
      // At step 7 with three choices it picks index 1. The branch condition rules out a modulo by
      // zero.
      story.ChooseChoiceIndex(step % static_cast<int>(story.currentChoices().size()));
    } else {
      break;
    }
  }
  // Reads each variable once after play, when mutated values have had the chance to reach them.
  // The values are dropped.
  for (const std::string& name : story.variablesState().names()) (void)story.variablesState().Get(name);
}

void RunLocalization(const uint8_t* data, size_t size) {
  const auto table = engine::StringTable::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                engine::LocaleIdentifier("en"), "localization/en.json");
  Check(table != nullptr, "localization: the parser handed back no table");
  // Entries are format patterns for the screens that fill them.
  const engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return;
  int n = 0;
  // Stops after 64 keys to bound the time spent on one large table.
  for (auto it = doc.begin(); it != doc.end() && n < 64; ++it, ++n) {
    const std::string* entry = table->GetEntry(it.key());
    // The table may leave out an entry it could not use, so a missing one is skipped.
    if (!entry) continue;
    (void)engine::StringFormat(*entry, 12, 3.5f, "text");
  }
}

// Moves the assets path into scratch because RunBuildList writes build.json there. Without this
// setup a run would overwrite the real build list.
void SetupBuildList() {
  SetupWorld();
  const fs::path assets = fs::path(ScratchFolder()) / "assets";
  fs::create_directories(assets);
  engine::Application::SetAssetsPath(assets);
}

void RunBuildList(const uint8_t* data, size_t size) {
  WriteFile(fs::path(engine::Application::assetsPath()) / "build.json", Text(data, size));
  engine::SceneManager::LoadBuildList("build.json");
  // Indexes must rise strictly: 0, 2, 5 passes and 0, 2, 2 fails. Gaps are fine, and a list with
  // fewer than two entries passes.
  const auto& list = engine::SceneManager::buildList();
  for (size_t i = 1; i < list.size(); ++i)
    Check(list[i - 1].buildIndex < list[i].buildIndex, "build: the build list holds an index twice or out of order");
}

}  // namespace

// Built once and kept for the life of the process, so main can hold a pointer to an entry. A
// target without `unpack` uses each seed file whole, while "records" splits a preferences file
// into the records inside it.
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{
      {.name = "scene", .what = "scene files: the objects, components and fields they build", .kind = InputKind::Json,
       .seeds = {"scenes/*.scene"}, .setup = SetupGame, .run = RunScene},
      {.name = "scene-awake", .what = "scene files built and woken (Awake, OnEnable), without frames",
       .kind = InputKind::Json, .seeds = {"scenes/*.scene"}, .setup = SetupGame, .run = RunSceneAwake},
      {.name = "prefab", .what = "prefab files through the asset database, nested prefabs and overrides",
       .kind = InputKind::Json, .seeds = {"prefabs/**/*.prefab", "resources/**/*.prefab"}, .setup = SetupGame,
       .run = RunPrefab},
      {.name = "asset", .what = "data assets (.asset): type, fields, references, validation", .kind = InputKind::Json,
       .seeds = {"**/*.asset"}, .setup = SetupGame, .run = RunAsset},
      {.name = "prefs", .what = "the player preferences file: load, move-aside, save and reload",
       .kind = InputKind::Json, .seeds = {"saves/*.json", "corpus:prefs/*.json"}, .setup = SetupWorld, .run = RunPrefs},
      {.name = "records", .what = "the save game, upgrade and settings records kept in the preferences",
       .kind = InputKind::Json, .seeds = {"saves/*.json", "corpus:prefs/*.json"}, .unpack = RecordsOfPrefs,
       .setup = SetupGame, .run = RunRecords},
      {.name = "leaderboard", .what = "the local leaderboard file: load, move-aside, save and reload",
       .kind = InputKind::Json, .seeds = {"corpus:leaderboard/*.json"}, .setup = SetupWorld, .run = RunLeaderboard},
      {.name = "input", .what = "input scripts (.input)", .kind = InputKind::Lines, .seeds = {"input/*.input"},
       .setup = SetupWorld, .run = RunInputScript},
      {.name = "ink", .what = "compiled ink stories: load, then play every line and choice", .kind = InputKind::Json,
       .seeds = {"dialogs/*.json"}, .setup = SetupWorld, .run = RunInk},
      {.name = "localization", .what = "string tables, and their entries as format patterns", .kind = InputKind::Json,
       .seeds = {"localization/*.json"}, .setup = SetupWorld, .run = RunLocalization},
      {.name = "tree", .what = "behaviour tree files (.tree.json), built into a tree", .kind = InputKind::Json,
       .seeds = {"behavior/*.tree.json"}, .setup = SetupGame, .run = RunTree},
      {.name = "build", .what = "the build list (build.json)", .kind = InputKind::Json, .seeds = {"build.json"},
       .setup = SetupBuildList, .run = RunBuildList},
  };
  return targets;
}

}  // namespace fuzz
