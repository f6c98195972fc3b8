/*
 * Builds a JSON tree by value around an nlohmann::json that is hidden in Node. set and push take
 * their builder by value, then move its tree into their own, so a caller can pass a temporary
 * cheaply or a named builder without losing it. Both return *this for chaining, and dump writes
 * the finished tree.
 */
#include "platform/json/json_builder.hpp"

#include <utility>

#include <nlohmann/json.hpp>

namespace cw {

struct JsonBuilder::Node {
  nlohmann::json value;
};

JsonBuilder::JsonBuilder(std::unique_ptr<Node> node) : node_(std::move(node)) {}

JsonBuilder::JsonBuilder() : node_(std::make_unique<Node>()) {}
JsonBuilder::JsonBuilder(bool value) : node_(std::make_unique<Node>(Node{value})) {}
JsonBuilder::JsonBuilder(int value) : node_(std::make_unique<Node>(Node{value})) {}
JsonBuilder::JsonBuilder(double value) : node_(std::make_unique<Node>(Node{value})) {}
JsonBuilder::JsonBuilder(std::string value) : node_(std::make_unique<Node>(Node{std::move(value)})) {}
// Without this overload a string literal would pick the bool constructor, as pointer to bool is a
// built-in conversion and beats the one to std::string.
JsonBuilder::JsonBuilder(const char* value) : JsonBuilder(std::string(value)) {}

JsonBuilder JsonBuilder::Array() { return JsonBuilder(std::make_unique<Node>(Node{nlohmann::json::array()})); }
JsonBuilder JsonBuilder::Object() { return JsonBuilder(std::make_unique<Node>(Node{nlohmann::json::object()})); }

// A moved-from builder has no node and counts as null.
JsonBuilder::JsonBuilder(const JsonBuilder& other)
    : node_(other.node_ ? std::make_unique<Node>(*other.node_) : std::make_unique<Node>()) {}
JsonBuilder::JsonBuilder(JsonBuilder&& other) noexcept = default;
// The parameter is already a copy or a moved-in builder, so one swap serves both kinds of
// assignment and survives self-assignment.
JsonBuilder& JsonBuilder::operator=(JsonBuilder other) noexcept {
  std::swap(node_, other.node_);
  return *this;
}
JsonBuilder::~JsonBuilder() = default;

JsonBuilder& JsonBuilder::set(const std::string& key, JsonBuilder value) {
  if (!node_) node_ = std::make_unique<Node>();
  if (!node_->value.is_object()) node_->value = nlohmann::json::object();
  // Setting a key again replaces its earlier value.
  node_->value[key] = value.node_ ? std::move(value.node_->value) : nlohmann::json();
  return *this;
}

JsonBuilder& JsonBuilder::push(JsonBuilder value) {
  if (!node_) node_ = std::make_unique<Node>();
  if (!node_->value.is_array()) node_->value = nlohmann::json::array();
  node_->value.push_back(value.node_ ? std::move(value.node_->value) : nlohmann::json());
  return *this;
}

std::string JsonBuilder::dump(int indent) const {
  const nlohmann::json null;
  return (node_ ? node_->value : null).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace cw
