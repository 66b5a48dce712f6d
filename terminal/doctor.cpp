// The doctor's checks, in the order a user would put things right: the
// folder the client reads, Sign in, config.toml, the key, what a .env file
// overrides, proxies, the client itself and, last, the service asked with
// the key. Each says what it found and, where something is wrong, what to
// do; a check that cannot run for want of an earlier one's result says why.
// Each check has a file of its own (doctor_*.cpp); the output is in
// doctor_output.cpp, the .env reader in dot_env.cpp.
#include "doctor.h"

#include <algorithm>
#include <string>

#include "catalogue.h"
#include "doctor_checks.h"

wide number(long long value) {
  return from_utf8(std::to_string(value));
}

wide say(const char* key, std::initializer_list<wide> values) {
  wide text = command_line_text(key);
  for (std::size_t at = text.find(u'%'); at != wide::npos && at + 1 < text.size();
       at = text.find(u'%', at)) {
    const std::size_t index = static_cast<std::size_t>(text[at + 1] - u'1');
    if (index >= values.size()) {
      ++at;
      continue;
    }
    const wide& value = values.begin()[index];
    text.replace(at, 2, value);
    at += value.size();
  }
  return text;
}

void find(check& result, verdict status, const wide& sentence) {
  if (status < result.status) return;
  if (status > result.status) result.detail.clear();
  result.status = status;
  if (!result.detail.empty()) result.detail += u" ";
  result.detail += sentence;
}

// "https://user:secret@host/v1" shows as "https://…@host/v1": a password
// in an address is as private as the key.
wide shown_address(const bytes& url) {
  const std::size_t scheme_end = url.find("://");
  const std::size_t authority = scheme_end == bytes::npos ? 0 : scheme_end + 3;
  const std::size_t authority_end = std::min(url.find_first_of("/?#", authority), url.size());
  const std::size_t at = url.rfind('@', authority_end);
  if (at == bytes::npos || at < authority) return from_utf8(url);
  return from_utf8(url.substr(0, authority)) + u"\u2026" + from_utf8(url.substr(at));
}

int run_doctor(const doctor_options& options) {
  facts found;
  // In this order, each may use what those before it found: the key
  // depends on the .env file the overrides check reads.
  check home = check_codex_home(found);
  check sign_in = check_sign_in(found);
  check config = check_config(found);
  check overrides = check_overrides(found);
  check key = check_key(found);
  check proxy = check_proxy(found, options.offline);
  const std::vector<check> checks = {home,
                                     sign_in,
                                     config,
                                     key,
                                     overrides,
                                     proxy,
                                     check_client(found, options.offline),
                                     check_service(found, options.offline)};
  const bool passed = std::none_of(checks.begin(), checks.end(), [](const check& result) {
    return result.status == verdict::fail;
  });
  if (options.json) {
    print_json(checks, passed);
  } else {
    print_lines(checks);
  }
  return passed ? 0 : 1;
}
