// Room wire format on the server's hot path: one tick's packet for a player of a full room of
// 8 (seven racers' state samples) written and read back, and one packed sample alone. The server writes hundreds of
// thousands of these a second, so each must stay in the low microseconds.
#include <benchmark/benchmark.h>

#include "platform/net/room_wire.hpp"

namespace {

// A racer's sample as the race sends it most of the time: move direction, rotation, animation,
// five flags, position and readiness (the checkpoint rides only now and then).
std::vector<cw::NetValue> racerState(int i) {
  return {glm::vec3(0.5f, -1.0f, 4.0f), glm::quat(0.9f, 0.0f, 0.43f, 0.0f), std::int32_t{i}, false, false, true,
          false, true, glm::vec3(static_cast<float>(i), 52.0f, 30.5f), true};
}

// Seven racers' samples encoded one after another, as the server keeps them for a player.
struct SevenSamples {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> ends;
  SevenSamples() {
    for (int i = 0; i < 7; ++i) {
      cw::wire::EncodeState(1001 + i * 1000, racerState(i), bytes);
      ends.push_back(bytes.size());
    }
  }
  void addTo(cw::wire::PacketWriter& writer) const {
    std::size_t from = 0;
    for (const std::size_t to : ends) {
      writer.AddState(12.5, std::span<const std::uint8_t>(bytes.data() + from, to - from));
      from = to;
    }
  }
};

void BM_WriteTickPacketOfSevenSamples(benchmark::State& state) {
  const SevenSamples seven;
  for (auto _ : state) {
    cw::wire::PacketWriter writer;
    seven.addTo(writer);
    benchmark::DoNotOptimize(writer.Take());
  }
}
BENCHMARK(BM_WriteTickPacketOfSevenSamples);

void BM_EncodeOneSample(benchmark::State& state) {
  const auto values = racerState(3);
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    cw::wire::EncodeState(3001, values, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeOneSample);

void BM_ReadTickPacketOfSevenSamples(benchmark::State& state) {
  cw::wire::PacketWriter writer;
  SevenSamples().addTo(writer);
  const auto packet = writer.Take();
  state.counters["packet_bytes"] = static_cast<double>(packet.size());
  for (auto _ : state) benchmark::DoNotOptimize(cw::wire::DecodeServerPacket(packet));
}
BENCHMARK(BM_ReadTickPacketOfSevenSamples);

void BM_DecodeOneSample(benchmark::State& state) {
  std::vector<std::uint8_t> encoded;
  cw::wire::EncodeState(3001, racerState(3), encoded);
  cw::wire::PacketWriter writer;
  writer.AddState(12.5, encoded);
  const auto packet = writer.Take();
  state.counters["sample_bytes"] = static_cast<double>(encoded.size());
  for (auto _ : state) benchmark::DoNotOptimize(cw::wire::DecodeServerPacket(packet));
}
BENCHMARK(BM_DecodeOneSample);

void BM_ReadClientStateRequest(benchmark::State& state) {
  cw::wire::PacketWriter writer;
  writer.Add(cw::wire::ClientMessage(cw::wire::req::SendState{3001, racerState(3)}));
  const auto packet = writer.Take();
  for (auto _ : state) benchmark::DoNotOptimize(cw::wire::DecodeClientPacket(packet));
}
BENCHMARK(BM_ReadClientStateRequest);

}  // namespace
