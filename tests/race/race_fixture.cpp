/*
 * Drives a whole race from test code: startRace takes the clients through room, join, skins and
 * scene load, raceRunning waits for the start, and placingRows reads the finish window back.
 * Waiting goes through frames, which also calls notePanels, so the panels record grows without a
 * call from the test.
 */
#include "race_fixture.hpp"

#include "game/finish_list_slot.hpp"

namespace cw::test {

std::vector<std::string> RaceClient::placingRows() {
  std::vector<std::string> rows;
  FinishScreen* screen = finishScreen();
  if (!screen) return rows;
  for (GameObject* slot : screen->slots) {
    const auto* row = slot->GetComponent<FinishListSlot>();
    if (!row || !row->placeText || !row->nicknameText) continue;
    rows.push_back(row->placeText->text + " " + row->nicknameText->text);
  }
  return rows;
}

void RaceTest::startRace(const std::string& level, int levelIndex, RaceClient* late, int settle) {
  frames(settle);
  for (auto& c : clients_) {
    c->gm()->online = true;
    c->gm()->loadName = level;
    c->gm()->ID = levelIndex;
    c->gm()->setSkinIndex = c->skin;
  }
  RoomOptions options;
  options.maxPlayers = 8;
  options.properties = {{"LN", level}, {"ID", std::int32_t{levelIndex}}};
  clients_[0]->net().CreateRoom("race", options);
  frames(settle);
  for (std::size_t i = 1; i < clients_.size(); ++i) {
    clients_[i]->net().JoinRoom("race", "");
    frames(settle);
  }
  for (auto& c : clients_) c->net().SetLocalPlayerProperties({{SKIN_PROPERTY, std::int32_t{c->gm()->setSkinIndex}}});
  frames(settle);
  // Pausing comes before LoadScene, so the late client runs none of the 60 frames the others get.
  if (late) paused.insert(late);
  clients_[0]->net().LoadScene(SceneNames::Play);
  frames(late ? 60 : 1);
  paused.clear();
}

void RaceTest::notePanels() {
  for (auto& c : clients_) {
    const std::string text = c->panelShown() ? c->panelText() : std::string("closed");
    auto& seen = panels[c.get()];
    // Only a change from the last entry is added: "3", "3", "2" over three frames leaves "3", "2".
    if (seen.empty() || seen.back() != text) seen.push_back(text);
  }
}

bool RaceTest::raceRunning() {
  return until([&] {
    for (auto& c : clients_) {
      if (!c->fpc() || !c->fpc()->resolution) return false;
    }
    return true;
  });
}

}  // namespace cw::test
