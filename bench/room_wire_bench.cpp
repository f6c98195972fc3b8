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

void BM_WriteTickPacketOfSevenSamples(benchmark::State& state) {
  std::vector<std::uint8_t> encoded;
  for (int i = 0; i < 7; ++i) cw::wire::EncodeState(1001 + i * 1000, racerState(i), encoded);
  for (auto _ : state) {
    cw::wire::PacketWriter writer;
    writer.AddStates(12.5, encoded);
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
  std::vector<std::uint8_t> encoded;
  for (int i = 0; i < 7; ++i) cw::wire::EncodeState(1001 + i * 1000, racerState(i), encoded);
  cw::wire::PacketWriter writer;
  writer.AddStates(12.5, encoded);
  const auto packet = writer.Take();
  for (auto _ : state) benchmark::DoNotOptimize(cw::wire::DecodeServerPacket(packet));
}
BENCHMARK(BM_ReadTickPacketOfSevenSamples);

void BM_DecodeOneSample(benchmark::State& state) {
  std::vector<std::uint8_t> encoded;
  cw::wire::EncodeState(3001, racerState(3), encoded);
  cw::wire::PacketWriter writer;
  writer.AddStates(12.5, encoded);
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
