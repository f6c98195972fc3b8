#pragma once
// application/x-www-form-urlencoded, as browsers write it: UTF-8 bytes, letters, digits and
// "*-._" as they are, a space as "+", every other byte as "%XX" with upper-case hex digits.
#include <string>
#include <string_view>

#include "platform/net/http_form.hpp"

namespace cw {

// One name or value.
std::string FormUrlEncode(std::string_view text);
// "name=value&name=value" over the form's text fields, in order. File parts cannot travel in
// this encoding and are left out; such a form is sent as multipart.
std::string EncodeUrlEncodedForm(const HttpForm& form);
// The url with the form's text fields as its query ("?" or "&" joined, as the url needs).
std::string AppendQuery(std::string url, const HttpForm& form);

}  // namespace cw
