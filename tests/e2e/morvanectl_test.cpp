// morvanectl as a user or a script runs it: a real process, its standard
// streams through pipes (or a terminal), its exit code, and the Codex home
// compared with the engine's own texts.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue.h"
#include "codex_files.h"
#include "config_files.h"
#include "console.h"
#include "endpoint.h"
#include "host.h"
#include "http.h"
#include "status.h"
#include "test_home.h"

namespace {

struct outcome {
  int exit_code = -1;
  std::string output;
  std::string errors;
};

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  return text;
}

// The child's exit code; a child still running after 20 s is a failure of
// its own (killed, 128 + 9), never a test that hangs.
int exit_code_of(pid_t child) {
  int status = 0;
  for (int tenth = 0; waitpid(child, &status, WNOHANG) == 0; ++tenth) {
    if (tenth == 200) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(100000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In a child just forked: runs morvanectl with the arguments in its place.
[[noreturn]] void become_morvanectl(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(MORVANECTL)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(MORVANECTL, argv.data());
  _exit(127);
}

enum class output_to { pipe, closed, gone_reader };

// Runs morvanectl with the arguments, `input` on its standard input, and
// its output and errors collected. Its standard output can also be closed,
// or a pipe that nobody reads any more.
outcome run(std::vector<std::string> arguments, const std::string& input = "",
            output_to output = output_to::pipe) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it, whatever this process does
    if (output == output_to::closed) close(1);
    int gone[2];
    if (output == output_to::gone_reader && pipe(gone) == 0) {
      dup2(gone[1], 1);
      close(gone[0]);
      close(gone[1]);
    }
    become_morvanectl(arguments);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);
  (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  outcome result;
  result.output = drain(out[0]);
  result.errors = drain(err[0]);
  close(out[0]);
  close(err[0]);
  result.exit_code = exit_code_of(child);
  return result;
}

std::string text(const char* key) {
  return to_utf8(ui_text(key));
}

class morvanectl_test : public user_test {
 protected:
  void SetUp() override {
    user_test::SetUp();
    ui_language = language_english;
  }
  // Every file of the Codex home, to see that a refused run changed none.
  std::vector<std::pair<wide, bytes>> home_files() const {
    std::vector<std::pair<wide, bytes>> files;
    for (const wide& name : directory_entries(codex_home()))
      files.push_back({name, raw_read(codex_home() + u"/" + name)});
    return files;
  }
};

TEST_F(morvanectl_test, sign_in_status_and_reset_write_what_the_window_writes) {
  put(config_file_suffix, "model = \"mine\"\n");
  const bytes own_key = "{\"OPENAI_API_KEY\": \"sk-own-key-0123456789\"}\n";
  put(auth_file_suffix, own_key);
  outcome signed_in = run({"sign-in", "--lang", "en"}, "  sk-cli-key-0123456789 \r\nsecond line\n");
  EXPECT_EQ(signed_in.exit_code, 0) << signed_in.errors;
  EXPECT_EQ(signed_in.output, text("ok_cli") + "\n");
  EXPECT_EQ(file(auth_file_suffix), auth_file_text(u"sk-cli-key-0123456789"));
  EXPECT_EQ(file(config_file_suffix), cli_template);
  EXPECT_EQ(file(marker_file_suffix), marker_text(platform::cli));
  EXPECT_EQ(file(backup_copy_suffix), "model = \"mine\"\n");

  outcome status = run({"status", "--lang", "en"});
  EXPECT_EQ(status.exit_code, 0);
  EXPECT_EQ(status.output, "Signed in  \xC2\xB7  CLI\nKey: sk-**************6789\n");
  status = run({"--lang=vi", "status", "--json", "--show-key"});
  EXPECT_EQ(status.output,
            "{\"signed_in\": true, \"platform\": \"cli\", \"key\": \"sk-cli-key-0123456789\", "
            "\"key_shown\": true, \"codex_home\": \"" +
                to_utf8(codex_home()) + "\"}\n");

  // Without a terminal Reset must be told yes; then the user's config is back.
  outcome reset = run({"reset"});
  EXPECT_EQ(reset.exit_code, 2);
  EXPECT_EQ(file(config_file_suffix), cli_template);
  reset = run({"reset", "--yes", "--lang", "en"});
  EXPECT_EQ(reset.exit_code, 0) << reset.errors;
  EXPECT_EQ(reset.output, "Configuration has been reset.\n") << "no desktop app to restart";
  EXPECT_EQ(file(config_file_suffix), "model = \"mine\"\n");
  EXPECT_EQ(file(auth_file_suffix), own_key);

  // The key given back is the user's own, not a Sign in through Morvane.
  reset = run({"reset", "--yes", "--json"});
  EXPECT_EQ(reset.output, "{\"changed\": false, \"platform\": null, \"codex_home\": \"" +
                              to_utf8(codex_home()) + "\"}\n");
  status = run({"status", "--lang", "en"});
  EXPECT_EQ(status.exit_code, 3);
  EXPECT_EQ(status.output, "Your own key is in place; not signed in through Morvane.\nKey: " +
                               to_utf8(masked_key(u"sk-own-key-0123456789")) + "\n");
  status = run({"status", "--json"});
  EXPECT_EQ(status.exit_code, 3);
  EXPECT_EQ(status.output, "{\"signed_in\": false, \"platform\": null, \"key\": \"" +
                               to_utf8(masked_key(u"sk-own-key-0123456789")) +
                               "\", \"key_shown\": false, \"codex_home\": \"" +
                               to_utf8(codex_home()) + "\"}\n");
  remove(auth_file_suffix);
  EXPECT_EQ(run({"status", "--json"}).output,
            "{\"signed_in\": false, \"platform\": null, \"key\": null, \"key_shown\": false, "
            "\"codex_home\": \"" +
                to_utf8(codex_home()) + "\"}\n");
}

// A refused key, a usage error or input that cannot be used changes nothing.
TEST_F(morvanectl_test, refusals_change_nothing) {
  put(config_file_suffix, "model = \"mine\"\n");
  ASSERT_EQ(run({"sign-in"}, "sk-valid-key-123\n").exit_code, 0);
  put(u"/big-key", bytes(max_key_input + 1, 'k'));
  struct refusal {
    std::vector<std::string> arguments;
    std::string input;
    int exit_code;
    std::string error;  // part of what standard error says
  };
  const std::string key_file = to_utf8(path(u"/big-key"));
  const refusal refusals[] = {
      {{"sign-in"}, "", 3, text("empty")},
      {{"sign-in"}, " \t\n", 3, text("empty")},
      {{"sign-in"}, "sk-YOUR_API_KEY-1\n", 3, text("bad")},
      {{"sign-in"}, std::string("sk-\0key-123456", 14), 2, "not text"},
      {{"sign-in"}, "sk-\xFF\xFEkey-123456", 2, "not text"},
      {{"sign-in", "--key-file", key_file}, "", 2, "larger than 64 KiB"},
      {{"sign-in", "--key-file", key_file + "-missing"},
       "",
       2,
       "Cannot read the key file.\ncannot read " + key_file +
           "-missing: No such file or directory\n"},
      {{"sign-in", "--platform", "desktop"}, "sk-valid-key-123\n", 2, "only on Windows"},
      // clang-format off
      {{"sign-in", "--key", "sk-live-0123456789"}, "", 2, "argument 2 is not an option\nargument 3 looks like a key"},
      {{"sign-in", "--key=sk-live-12345"}, "", 2, "argument 2 looks like a key"},
      {{"--lang", "vi", "sign-in", "sk-live-0123456789"}, "", 2, "argument 4 was not expected"},
      {{"sign-in", "--key-file", "sk-live-0123456789", "--lang", "vi"}, "", 2, "không đọc được tệp ở đối số 3: "},
      {{"sign-in", "--key-file"}, "sk-valid-key-123\n", 2, "--key-file needs a value"},
      {{"sign-in", "--show-key"}, "sk-valid-key-123\n", 2, "--show-key does not go with sign-in"},
      {{"status", "--platform", "AbCdEf0123456789abcdef"}, "", 2, "takes cli or desktop\nargument 3 looks like a key"},
      {{"reset", "--yes=no"}, "", 2, "--yes takes no value"},
      {{"reset", "--yes", "--lang", "en", "--x=sk-live-0123456789"}, "", 2, "argument 5 is not an option\nargument 5 looks"},
      {{"doctor", "--offline=0123456789abcdefghijklmnop"}, "", 2, "argument 2 looks like a key"},
      {{"help", "sk-live-0123456789"}, "", 2, "argument 2 is not a command\nargument 2 looks"},
      // clang-format on
      {{"logout"}, "", 2, "argument 1 is not a command\n\nUsage"},
      {{}, "", 2, "no command"},
      {{"status", "--lang", "fr"}, "", 2, "--lang takes vi or en"},
  };
  const auto before = home_files();
  for (const refusal& r : refusals) {
    const outcome result = run(r.arguments, r.input);
    SCOPED_TRACE(r.error);
    EXPECT_EQ(result.exit_code, r.exit_code) << result.errors;
    EXPECT_NE(result.errors.find(r.error), std::string::npos) << result.errors;
    for (const char* part_of_key : {"live-", "0123456789"})
      EXPECT_EQ(result.errors.find(part_of_key), std::string::npos) << "a key shows";
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(home_files(), before);
  }
  EXPECT_EQ(read_user_env(api_key_variable), u"");
}

// A script whose output is closed, or piped into a reader that has gone,
// still signs in and gets its exit code; no file gets the output's text.
TEST_F(morvanectl_test, output_that_goes_nowhere) {
  for (const output_to output : {output_to::closed, output_to::gone_reader}) {
    const outcome result = run({"sign-in", "--platform", "cli"}, "sk-closed-out-123\n", output);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(file(auth_file_suffix), auth_file_text(u"sk-closed-out-123"));
    EXPECT_EQ(file(config_file_suffix), cli_template);
    EXPECT_EQ(file(marker_file_suffix), marker_text(platform::cli));
    EXPECT_EQ(run({"status"}, "", output).exit_code, 0);
  }
}

// Two commands at once on one Codex home, a script's and the window's, or
// two scripts', take turns: whatever ran together, a Reset afterwards gives
// the user's own files back.
TEST_F(morvanectl_test, commands_at_once_take_turns) {
  const bytes config = "model = \"mine\"\n[mcp_servers.x]\ncommand = \"npx\"\n";
  const bytes login = "{\"OPENAI_API_KEY\": null, \"tokens\": {\"refresh_token\": \"rt\"}}\n";
  put(config_file_suffix, config);
  put(auth_file_suffix, login);
  const std::vector<std::string> sign_in = {"sign-in", "--platform", "cli"};
  const std::vector<std::string> reset = {"reset", "--yes"};
  const std::vector<std::string> pairs[][2] = {
      {sign_in, sign_in}, {reset, reset}, {sign_in, reset}, {reset, sign_in}};
  for (int round = 0; round < 40; ++round) {
    const auto& pair = pairs[round % 4];
    outcome first, second;
    std::thread other([&] { first = run(pair[0], "sk-first-key-123\n"); });
    second = run(pair[1], "sk-second-key-45\n");
    other.join();
    EXPECT_EQ(first.exit_code, 0) << "round " << round << ": " << first.errors;
    EXPECT_EQ(second.exit_code, 0) << "round " << round << ": " << second.errors;
  }
  EXPECT_EQ(run(reset).exit_code, 0);
  EXPECT_EQ(file(config_file_suffix), config);
  EXPECT_EQ(file(auth_file_suffix), login);
  std::vector<wide> left = directory_entries(codex_home());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<wide>{u"auth.json", u"config.toml"}))
      << "no lock, marker, temporary file or empty folder of copies is left";
}

// Each failure says what failed, then which file and the system's reason.
TEST_F(morvanectl_test, failures_name_the_file_and_the_reason) {
  put(config_file_suffix, "mine\n");
  ASSERT_TRUE(create_directory(path(auth_file_suffix)));
  outcome result = run({"sign-in", "--lang", "en"}, "sk-valid-key-123\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "Sign in failed\ncannot write " + to_utf8(path(auth_file_suffix)) +
                               ": Is a directory\n");
  remove(auth_file_suffix);

  // The CLI's Sign in removes OPENAI_API_KEY from the user environment.
  const std::string config = getenv("XDG_CONFIG_HOME"),
                    store = config + "/environment.d/60-morvane.conf";
  for (const std::string& folder : {config, config + "/environment.d", store})
    ASSERT_TRUE(create_directory(from_utf8(folder)));
  result = run({"sign-in", "--lang", "en"}, "sk-valid-key-123\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors,
            "Sign in failed\ncannot remove OPENAI_API_KEY from " + store + ": Is a directory\n");
  ASSERT_TRUE(raw_remove(from_utf8(store)));

  put(u"/key", bytes(max_key_input, 'k'));  // the largest key input taken
  EXPECT_EQ(run({"sign-in", "--key-file", to_utf8(path(u"/key"))}).exit_code, 0);

  remove(config_file_suffix);
  ASSERT_TRUE(create_directory(path(config_file_suffix)));
  result = run({"reset", "--yes", "--lang", "en"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "Reset did not finish.\ncannot give back " +
                               to_utf8(path(config_file_suffix)) +
                               ": Is a directory; the copy is kept for the next Reset\n");
  EXPECT_EQ(result.output, "") << "no success line";

  // Another command holds the home: Reset waits for it, then says so.
  const home_lock other(codex_home());
  result = run({"reset", "--yes", "--lang", "en"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "Nothing was reset.\nanother Sign in or Reset is running on " +
                               to_utf8(codex_home()) + "\n");
  EXPECT_EQ(file(backup_copy_suffix), "mine\n");
}

// For a configuration tool: each command says whether it changed anything,
// a second run with the same inputs changes nothing, and --check only
// tells. A file that is not written keeps its inode.
TEST_F(morvanectl_test, json_and_check_say_whether_anything_changes) {
  const std::string home = to_utf8(codex_home());
  const auto json = [&home](const char* changed, const char* platform, const char* error = "") {
    return std::string("{\"changed\": ") + changed + ", \"platform\": " + platform +
           ", \"codex_home\": \"" + home + "\"" + error + "}\n";
  };
  const auto inodes = [this] {
    std::string seen;
    for (const char16_t* suffix : {auth_file_suffix, config_file_suffix, marker_file_suffix}) {
      struct stat info {};
      seen +=
          std::to_string(stat(to_utf8(path(suffix)).c_str(), &info) == 0 ? info.st_ino : 0) + " ";
    }
    return seen;
  };
  const std::string key = "sk-same-key-1234\n";
  const bytes trusted = "[projects.\"/w\"]\ntrust_level = \"trusted\"\n";
  struct step {
    std::vector<std::string> arguments;
    std::string input;
    int exit_code;
    std::string output;
    bool writes;
    std::function<void()> before = nullptr;
  };
  const std::string not_written =
      ", \"error\": \"Sign in failed: cannot write " + home + "/auth.json: Is a directory\"";
  const std::string refused = ", \"error\": \"Sign in failed: Invalid key. Check and try again\"";
  const std::string config_not_written =
      ", \"error\": \"Sign in failed: cannot write " + home + "/config.toml: Is a directory\"";
  const auto private_files = [this] {
    for (const char16_t* suffix : {auth_file_suffix, auth_backup_copy_suffix}) {
      struct stat info {};
      EXPECT_EQ(stat(to_utf8(path(suffix)).c_str(), &info) == 0 ? info.st_mode & 077 : 1, 0u);
    }
  };
  // The same key as saved by Notepad: a byte-order mark, CRLF, a second line.
  const std::string notepad = to_utf8(path(u"-notepad.txt"));
  ASSERT_TRUE(raw_write(from_utf8(notepad), "\xEF\xBB\xBFsk-same-key-1234\r\nsecond\r\n"));
  // clang-format off
  const step steps[] = {
      {{"sign-in", "--json", "--check"}, key, 0, json("true", "\"cli\""), false},
      {{"sign-in", "--json"}, key, 0, json("true", "\"cli\""), true},
      {{"sign-in", "--json"}, key, 0, json("false", "\"cli\""), false},
      {{"sign-in", "--lang", "en"}, key, 0, "Already signed in; nothing to change.\n", false},
      {{"sign-in", "--check", "--lang", "en"}, key, 0, "Already signed in; nothing to change.\n", false},
      {{"sign-in", "--json", "--key-file", notepad}, "", 0, json("false", "\"cli\""), false},
      {{"sign-in", "--json"}, key, 0, json("true", "\"cli\""), true},  // over the earlier template
      {{"sign-in", "--check", "--lang", "en"}, "sk-other-key-123\n", 0, "Sign in would change the set-up of this device.\n", false},
      {{"sign-in", "--json", "--check"}, "short\n", 3, json("false", "null", refused.c_str()), false},
      {{"reset", "--json", "--check"}, "", 0, json("true", "null"), false},
      {{"reset", "--yes", "--json"}, "", 0, json("true", "null"), true},
      {{"reset", "--yes", "--json"}, "", 0, json("false", "null"), false},
      {{"reset", "--yes", "--lang", "en"}, "", 0, "Nothing to reset.\n", false},
      {{"reset", "--check", "--lang", "en"}, "", 0, "Nothing to reset.\n", false},
      {{"sign-in", "--json", "--lang", "en"}, key, 1, json("false", "null", not_written.c_str()), false,
       [&] { ASSERT_TRUE(create_directory(path(auth_file_suffix))); }},
      // Failed after auth.json was written and the user's own kept aside.
      {{"sign-in", "--json", "--lang", "en"}, key, 1, json("true", "null", config_not_written.c_str()), true,
       [&] { remove(auth_file_suffix); put(auth_file_suffix, "{}"); remove(config_file_suffix); ASSERT_TRUE(create_directory(path(config_file_suffix))); }},
      {{"sign-in", "--json"}, key, 0, json("true", "\"cli\""), true, [&] { remove(config_file_suffix); }},
      // Readable by others is not signed in yet.
      {{"sign-in", "--json"}, key, 0, json("true", "\"cli\""), true, [&] {
         chmod(to_utf8(path(auth_file_suffix)).c_str(), 0644); }},
      {{"sign-in", "--json"}, key, 0, json("true", "\"cli\""), true, [&] {
         private_files(); chmod(to_utf8(path(auth_backup_copy_suffix)).c_str(), 0640); }},
      {{"sign-in", "--json"}, key, 0, json("true", "\"cli\""), true, [&] {
         private_files(); set_user_env(u"HTTPS_PROXY", u"http://10.0.0.1:3128", false); }},
      {{"reset", "--yes", "--json"}, "", 0, json("true", "null"), true},
      {{"reset", "--yes", "--json"}, "", 0, json("true", "null"), false, [&] {
         set_user_env(u"https_proxy", u"http://10.0.0.1:3128", false); }},
  };
  // clang-format on
  const step* const over_earlier = &steps[6];
  for (const step& s : steps) {
    if (&s == over_earlier)
      put(config_file_suffix, earlier_template(cli_template) + "\n" + trusted);
    if (s.before) s.before();
    const std::string before = inodes();
    const outcome result = run(s.arguments, s.input);
    SCOPED_TRACE(testing::PrintToString(s.arguments));
    EXPECT_EQ(result.exit_code, s.exit_code) << result.errors;
    EXPECT_EQ(result.output, s.output);
    EXPECT_EQ(inodes() != before, s.writes);
    if (&s == over_earlier) {
      EXPECT_EQ(file(config_file_suffix), cli_template + "\n" + trusted);
    }
  }
}

// The Codex home is where the client reads it: CODEX_HOME when it is set,
// and never a folder guessed from where the command runs.
TEST_F(morvanectl_test, codex_home_follows_the_variable) {
  const std::string moved = to_utf8(path(u"")) + "-moved";
  set_codex_home_variable(moved.c_str());
  EXPECT_EQ(run({"sign-in"}, "sk-moved-key-123\n").exit_code, 0);
  EXPECT_EQ(raw_read(from_utf8(moved + "/auth.json")), auth_file_text(u"sk-moved-key-123"));
  EXPECT_FALSE(has(u""));
  EXPECT_EQ(run({"status", "--lang", "en"}).output,
            "Signed in  \xC2\xB7  CLI\nKey: " + to_utf8(masked_key(u"sk-moved-key-123")) +
                "\nCodex folder: " + moved + " (CODEX_HOME)\n");

  // Final slashes are not part of the folder; an empty CODEX_HOME is not set.
  set_codex_home_variable((moved + "//").c_str());
  EXPECT_NE(run({"status", "--json"}).output.find("\"codex_home\": \"" + moved + "\"}"),
            std::string::npos);
  set_codex_home_variable("");
  EXPECT_EQ(run({"sign-in"}, "sk-unset-key-123\n").exit_code, 0);
  EXPECT_EQ(file(auth_file_suffix), auth_file_text(u"sk-unset-key-123"));

  set_codex_home_variable("codex");
  EXPECT_EQ(
      run({"status", "--json"}).output,
      "{\"signed_in\": false, \"platform\": null, \"key\": null, \"key_shown\": false, "
      "\"codex_home\": null, \"error\": \"CODEX_HOME must be an absolute path, not codex\"}\n");
  for (const auto& arguments : {std::vector<std::string>{"status", "--lang", "en"},
                                std::vector<std::string>{"sign-in", "--lang", "en"},
                                std::vector<std::string>{"reset", "--yes", "--lang", "en"}}) {
    const outcome refused = run(arguments, "sk-moved-key-123\n");
    EXPECT_EQ(refused.exit_code, 1) << arguments[0];
    EXPECT_NE(refused.errors.find("CODEX_HOME must be an absolute path, not codex\n"),
              std::string::npos)
        << refused.errors;
  }
  EXPECT_FALSE(raw_exists(u"codex"));
}

// morvanectl on a terminal of its own, as a user types at it; its standard
// error can go elsewhere.
class on_terminal {
 public:
  explicit on_terminal(const std::vector<std::string>& arguments, int error_to = -1) {
    fflush(stdout);
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ != 0) return;
    if (error_to >= 0) dup2(error_to, 2);
    become_morvanectl(arguments);
  }
  ~on_terminal() {
    if (terminal_ >= 0) close(terminal_);
  }
  // Reads what the terminal shows until it holds `wanted` (10 s at most).
  bool wait_for(const std::string& wanted) {
    pollfd ready{terminal_, POLLIN, 0};
    while (seen.find(wanted) == std::string::npos && poll(&ready, 1, 10000) > 0) {
      char buffer[256];
      const ssize_t got = read(terminal_, buffer, sizeof buffer);
      if (got <= 0) break;
      seen.append(buffer, got);
    }
    return seen.find(wanted) != std::string::npos;
  }
  // Whether what is typed shows, once the program has settled (2 s at most).
  bool echoes_after_a_while(bool expected) const {
    termios mode{};
    for (int tenth = 0; tenth < 20; ++tenth) {
      if (tcgetattr(terminal_, &mode) == 0 && ((mode.c_lflag & ECHO) != 0) == expected) break;
      usleep(100000);
    }
    return (mode.c_lflag & ECHO) != 0;
  }
  void type(const std::string& text) {
    ASSERT_EQ(write(terminal_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  int exit_code() { return exit_code_of(child_); }

  std::string seen;

 private:
  int terminal_ = -1;
  pid_t child_ = -1;
};

// On a terminal the key is asked for and what is typed is not shown.
TEST_F(morvanectl_test, terminal_prompt_does_not_show_the_key) {
  on_terminal ctl({"sign-in", "--lang", "en"});
  EXPECT_TRUE(ctl.wait_for(text("key") + ": ")) << ctl.seen;
  ctl.type("sk-typed-secret-42\n");
  EXPECT_TRUE(ctl.wait_for(text("ok_cli").substr(0, 10))) << ctl.seen;
  EXPECT_EQ(ctl.exit_code(), 0);
  EXPECT_EQ(ctl.seen.find("sk-typed-secret-42"), std::string::npos) << ctl.seen;
  EXPECT_EQ(file(auth_file_suffix), auth_file_text(u"sk-typed-secret-42"));
}

// Typing is hidden before the prompt invites it: with the prompt's write held
// up by a full pipe, the terminal must already have stopped showing keys.
// Ctrl-C at the prompt then ends the program with typing shown again.
TEST_F(morvanectl_test, hidden_prompt_hides_first_and_shows_again_on_ctrl_c) {
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  fcntl(errors[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, 'x');
  while (write(errors[1], filler.data(), filler.size()) > 0) {
  }
  fcntl(errors[1], F_SETFL, 0);
  on_terminal ctl({"sign-in", "--lang", "en"}, errors[1]);
  close(errors[1]);
  EXPECT_FALSE(ctl.echoes_after_a_while(false)) << "the prompt came before typing was hidden";
  fcntl(errors[0], F_SETFL, O_NONBLOCK);
  std::string prompt;
  pollfd ready{errors[0], POLLIN, 0};
  while (prompt.find(text("key") + ": ") == std::string::npos && poll(&ready, 1, 10000) > 0) {
    char buffer[4096];
    const ssize_t got = read(errors[0], buffer, sizeof buffer);
    if (got > 0) prompt.append(buffer, got);
  }
  ctl.type("sk-half\x03");
  EXPECT_EQ(ctl.exit_code(), 128 + SIGINT);
  close(errors[0]);
  EXPECT_TRUE(ctl.echoes_after_a_while(true));
  EXPECT_FALSE(has(auth_file_suffix));
}

// No to Reset's question changes nothing and says so.
TEST_F(morvanectl_test, reset_answered_no_on_the_terminal) {
  put(config_file_suffix, "model = \"mine\"\n");
  ASSERT_EQ(run({"sign-in"}, "sk-valid-key-123\n").exit_code, 0);
  const auto before = home_files();
  on_terminal ctl({"reset", "--lang", "en"});
  EXPECT_TRUE(ctl.wait_for("[y/N] ")) << ctl.seen;
  ctl.type("n\n");
  EXPECT_TRUE(ctl.wait_for(to_utf8(command_line_text("not_reset")))) << ctl.seen;
  EXPECT_EQ(ctl.exit_code(), 1);
  EXPECT_EQ(home_files(), before);
}

// The stand-in service (tests/tools/service_stand_in.py) on a port of its
// own, accepting one key, for as long as the object lives; over HTTPS with
// the certificate and key of a PEM file; a mirror without a models list.
class stand_in_service {
 public:
  explicit stand_in_service(const std::string& key, const std::string& pem = "",
                            bool no_models = false) {
    std::vector<const char*> argv = {MORVANE_PYTHON, MORVANE_TEST_TOOLS_DIR "/service_stand_in.py",
                                     key.c_str()};
    if (!pem.empty()) argv.insert(argv.end(), {"--tls", pem.c_str(), pem.c_str()});
    if (no_models) argv.push_back("--no-models");
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    fflush(stdout);
    child_ = fork();
    if (child_ == 0) {
      dup2(out[1], 1);
      execv(MORVANE_PYTHON, const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(out[1]);
    char port[16] = {};
    (void)!read(out[0], port, sizeof port - 1);
    close(out[0]);
    port_ = std::string(port).substr(0, std::string(port).find('\n'));
  }
  ~stand_in_service() {
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
  }
  std::string base_url() const { return "http://127.0.0.1:" + port_ + "/v1"; }
  std::string port() const { return port_; }

 private:
  pid_t child_ = -1;
  std::string port_;
};

// doctor over prepared homes against the stand-in: each problem turns its
// check to warn or fail and says so, the exit code follows, the key never
// shows whole, and nothing is changed.
TEST_F(morvanectl_test, doctor_outcomes) {
  const std::string key = "sk-doctor-key-0123456789";
  const stand_in_service service(key), mirror(key, "", true);
  std::string closed;  // where nothing listens any more
  {
    const stand_in_service gone("");
    closed = gone.base_url();
  }
  const std::string bin = std::string(getenv("HOME")) + "/bin", path_before = getenv("PATH");
  mkdir(bin.c_str(), 0755);
  // A client with a doctor of its own, whose report a row may write.
  ASSERT_TRUE(
      raw_write(from_utf8(bin + "/codex"),
                "#!/bin/sh\ncase $1 in --help) printf 'Commands:\\n  doctor  Diagnose\\n';;\n"
                "doctor) /bin/cat \"$HOME/report.json\";; *) echo codex-cli 0.99.0;; esac\n"));
  chmod((bin + "/codex").c_str(), 0755);
  const auto config_at = [](const std::string& url) {
    bytes text = cli_template;
    return text.replace(text.find(MORVANE_API_BASE_URL), strlen(MORVANE_API_BASE_URL), url);
  };
  const std::string home = getenv("HOME"), address = service.base_url().substr(7);
  char folder_before[4096];
  ASSERT_NE(getcwd(folder_before, sizeof folder_before), nullptr);
  struct row {
    const char* problem;
    std::vector<std::string> options;
    std::function<void()> prepare;
    const char* statuses;  // codex_home sign_in config key overrides proxy client service
    const char* says;
  };
  // clang-format off
  const row rows[] = {
      {"none, through the stand-in", {}, [] {}, "ok ok warn ok ok ok ok ok", "accepted the key"},
      {"none, as Sign in writes it, offline, in WSL", {"--offline"}, [&] { put(config_file_suffix, cli_template); setenv("WSL_DISTRO_NAME", "Debian", 1); }, "ok ok ok ok ok ok ok skip", "This is WSL"},
      {"no client", {}, [] { setenv("PATH", "/none", 1); }, "ok ok warn ok ok ok fail ok", "PATH"},
      {"a key the service refuses", {}, [&] { put(auth_file_suffix, auth_file_text(u"sk-doctor-other-0123456789")); }, "ok ok warn ok ok ok ok fail", "refused the key from auth.json (HTTP 401)"},
      {"base_url with a final slash", {}, [&] { put(config_file_suffix, config_at(service.base_url() + "/")); }, "ok ok warn ok ok ok ok ok", "/v1/models accepted the key from auth.json"},
      {"the service's own base_url with a final slash, offline", {"--offline"}, [&] { put(config_file_suffix, config_at(MORVANE_API_BASE_URL "/")); }, "ok ok ok ok ok ok ok skip", "Veskara, " MORVANE_API_BASE_URL "."},
      {"a password in base_url", {}, [&] { put(config_file_suffix, config_at("http://user:secret@" + address)); }, "ok ok warn ok ok ok ok fail", "http://\u2026@127.0.0.1"},
      {"a mirror without a models list", {}, [&] { put(config_file_suffix, config_at(mirror.base_url())); }, "ok ok warn ok ok ok ok warn", "no models list; the key was not checked"},
      {"the placeholder for a key", {}, [&] { put(auth_file_suffix, auth_file_text(key_placeholder)); }, "ok fail warn fail ok ok ok skip", "holds no API key"},
      {"a key file too large to read", {}, [&] { put(auth_file_suffix, std::string(5 << 20, ' ')); }, "ok fail warn fail ok ok ok skip", "larger than 4 MiB"},
      {"a folder where the key file should be", {}, [&] { remove(auth_file_suffix); ASSERT_TRUE(create_directory(path(auth_file_suffix))); }, "ok fail warn fail ok ok ok skip", "auth.json cannot be read"},
      {"a provider of another name", {"--offline"}, [&] { bytes text = cli_template; for (std::size_t at; (at = text.find("Veskara")) != bytes::npos;) text.replace(at, 7, "Own"); put(config_file_suffix, text); }, "ok ok warn ok ok ok ok skip", "not Veskara"},
      {"a CLI config with env_key", {}, [&] { bytes text = config_at(service.base_url()); put(config_file_suffix, text.insert(text.find("requires_openai_auth"), "env_key = \"OPENAI_API_KEY\"\n")); }, "ok ok fail fail ok ok ok skip", "has env_key"},
      {"settings that change how the client signs in", {"--offline"}, [&] { put(config_file_suffix, "forced_login_method = \"chatgpt\"\n" + cli_template); }, "ok ok fail ok ok ok ok skip", "forced_login_method"},
      {"the keyring", {"--offline"}, [&] { put(config_file_suffix, "cli_auth_credentials_store = \"keyring\"\n" + cli_template); }, "ok ok fail ok ok ok ok skip", "the system keyring, not"},
      {"the keyring first", {"--offline"}, [&] { put(config_file_suffix, "cli_auth_credentials_store = \"auto\"\n" + cli_template); }, "ok ok warn ok ok ok ok skip", "the system keyring first"},
      {"a top-level profile", {"--offline"}, [&] { put(config_file_suffix, "profile = \"fast\"\n" + cli_template); }, "ok ok warn ok ok ok ok skip", "top-level profile (\"fast\")"},
      {"the Desktop template, its key from .env", {}, [&] { bytes text = desktop_template; put(config_file_suffix, text.replace(text.find(MORVANE_API_BASE_URL), strlen(MORVANE_API_BASE_URL), service.base_url())); put(marker_file_suffix, marker_text(platform::desktop)); put(u"\\.env", "OPENAI_API_KEY=sk-doctor-other-0123456789\n"); setenv("OPENAI_API_KEY", key.c_str(), 1); /* .env's comes first */ }, "ok ok warn fail warn ok ok fail", "refused the key from OPENAI_API_KEY ("},
      {"CODEX_API_KEY in .env, which the client ignores", {}, [&] { put(u"\\.env", "CODEX_API_KEY=sk-doctor-other-0123456789\nOPENAI_API_KEY=x\n"); }, "ok ok warn ok ok ok ok ok", "which Codex ignores in this file"},
      {"the client's own doctor warns, and finds no models list", {}, [&] { raw_write(from_utf8(home + "/report.json"), "{\"checks\": {\"config.load\": {\"status\": \"warning\", \"summary\": " "\"config loaded\", \"details\": {\"startup warning\": \"bad role\"}, " "\"durationMs\": 1}, \"network.provider_reachability\": {\"status\": " "\"fail\", \"summary\": \"route 404\", \"durationMs\": 1}}}"); }, "ok ok warn ok ok ok warn ok", "says config.load: config loaded: bad role."},
      {"the client's own doctor fails", {}, [&] { raw_write(from_utf8(home + "/report.json"), "{\"checks\": {\"auth.credentials\": {\"status\": \"fail\", \"summary\": " "\"unreadable\", \"durationMs\": 1}}}"); }, "ok ok warn ok ok ok fail ok", "says auth.credentials: unreadable."},
      {"nothing listening", {}, [&] { put(config_file_suffix, config_at(closed)); }, "ok ok warn ok ok ok ok fail", "the connection was refused"},
      {"plain HTTP to another machine", {}, [&] { put(config_file_suffix, config_at("http://example.invalid/v1")); }, "ok ok warn ok ok ok ok fail", "the key was not sent"},
      {"config.toml that does not parse", {}, [&] { put(config_file_suffix, "model_provider = \"Veskara\"\n[model_providers.Veskara\n"); }, "ok ok fail ok ok ok ok skip", "not valid TOML at line 2"},
      {"a provider that is not the template's", {}, [&] { bytes text = config_at(service.base_url()); put(config_file_suffix, text.replace(text.find("\"responses\""), 11, "\"chat\"")); }, "ok ok fail ok ok ok ok ok", "wire_api should be \"responses\""},
      {"not signed in", {}, [&] { remove(auth_file_suffix); remove(marker_file_suffix); }, "ok fail warn fail ok ok ok skip", "Not signed in"},
      {"the user's own key, without the marker", {}, [&] { remove(marker_file_suffix); }, "ok warn warn ok ok ok ok ok", "Your own key sk-"},
      {"a .env too large to read", {"--offline"}, [&] { put(u"\\.env", std::string(5 << 20, '#')); }, "ok ok warn ok warn ok ok skip", "shorten it or remove it"},
      {"a proxy in .env that is down, and CODEX_API_KEY", {}, [&] { put(u"\\.env", "# mine\nexport HTTP_PROXY=" + closed + "\n"); setenv("http_proxy", "http://127.0.0.1:9", 1); setenv("CODEX_API_KEY", "sk-doctor-other-0123456789", 1); }, "ok ok warn warn warn fail ok skip", ".env, line 2), which cannot be reached"},
      {"a proxy that answers, for plain HTTP", {}, [&] { setenv("HTTP_PROXY", service.base_url().substr(0, service.base_url().size() - 3).c_str(), 1); }, "ok ok warn ok ok ok ok warn", "the key was not sent to check it"},
      {"https through the stand-in as a proxy, to a service without TLS", {}, [&] { put(config_file_suffix, config_at("https://" + address)); setenv("HTTPS_PROXY", ("http://" + address.substr(0, address.find('/'))).c_str(), 1); }, "ok ok warn ok ok ok ok fail", "the secure connection failed (TLS)"},
      {"NO_PROXY naming base_url's host", {}, [&] { setenv("HTTP_PROXY", closed.c_str(), 1); setenv("no_proxy", "localhost, 127.0.0.1", 1); }, "ok ok warn ok ok ok ok ok", "no_proxy exempts"},
      {"a key file others can read", {}, [&] { chmod(to_utf8(path(auth_file_suffix)).c_str(), 0644); }, "ok ok warn fail ok ok ok ok", "auth.json can be read by group, others"},
      {"NO_PROXY=*, which the client takes for no host", {}, [&] { setenv("HTTP_PROXY", closed.c_str(), 1); setenv("NO_PROXY", "*", 1); }, "ok ok warn ok ok fail ok skip", "cannot be reached"},
      {"CODEX_API_KEY that the service refuses", {}, [&] { setenv("CODEX_API_KEY", "sk-doctor-other-0123456789", 1); }, "ok ok warn warn ok ok ok fail", "refused the key from CODEX_API_KEY"},
      {"CODEX_HOME not a full path", {}, [&] { ASSERT_EQ(chdir(home.c_str()), 0); setenv("CODEX_HOME", ".codex", 1); }, "warn ok warn ok ok ok ok ok", "not a full path: Codex started here reads"},
      {"CODEX_HOME not valid UTF-8", {"--offline"}, [&] { setenv("CODEX_HOME", (home + "/h\xff").c_str(), 1); }, "fail fail skip skip skip ok ok skip", "is not valid Unicode"},
      {"CODEX_HOME a file", {}, [&] { setenv("CODEX_HOME", narrow(path(auth_file_suffix)).c_str(), 1); }, "fail fail skip skip skip ok ok skip", "is not a folder"},
  };
  // clang-format on
  const char* const ids[] = {"codex_home", "sign_in", "config", "key",
                             "overrides",  "proxy",   "client", "service"};
  for (const row& r : rows) {
    SCOPED_TRACE(r.problem);
    for (const char* name : {"CODEX_HOME", "CODEX_API_KEY", "OPENAI_API_KEY", "WSL_DISTRO_NAME",
                             "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY", "http_proxy",
                             "https_proxy", "all_proxy", "no_proxy"})
      unsetenv(name);
    setenv("PATH", bin.c_str(), 1);
    raw_remove(path(auth_file_suffix));  // a folder a row left there
    put(auth_file_suffix, auth_file_text(from_utf8(key)));
    chmod(to_utf8(path(auth_file_suffix)).c_str(), 0600);
    put(config_file_suffix, config_at(service.base_url()));
    put(marker_file_suffix, marker_text(platform::cli));
    if (has(u"\\.env")) remove(u"\\.env");
    raw_remove(from_utf8(home + "/report.json"));
    ASSERT_EQ(chdir(folder_before), 0);
    r.prepare();
    const auto before = home_files();
    std::vector<std::string> arguments = {"doctor", "--lang", "en"};
    arguments.insert(arguments.end(), r.options.begin(), r.options.end());
    const outcome lines = run(arguments);
    arguments.push_back("--json");
    const outcome json = run(arguments);

    const bool failed = std::string(r.statuses).find("fail") != std::string::npos;
    EXPECT_EQ(lines.exit_code, failed ? 1 : 0) << lines.errors;
    EXPECT_EQ(json.exit_code, lines.exit_code);
    std::istringstream line_by_line(lines.output), expected(r.statuses);
    std::string line, shown, status;
    while (std::getline(line_by_line, line)) shown += line.substr(0, line.find(' ')) + " ";
    EXPECT_EQ(shown, r.statuses + std::string(" ")) << lines.output;
    EXPECT_NE(lines.output.find(r.says), std::string::npos) << lines.output;
    EXPECT_EQ(json.output.find(failed ? "{\"ok\": false, " : "{\"ok\": true, "), 0u) << json.output;
    std::size_t at = 0;
    for (const char* id : ids) {
      expected >> status;
      at = json.output.find("{\"id\": \"" + std::string(id) + "\", \"status\": \"" + status, at);
      EXPECT_NE(at, std::string::npos) << id << " " << status << " in " << json.output;
    }
    EXPECT_EQ((lines.output + json.output).find(key), std::string::npos) << "the key shows whole";
    EXPECT_EQ((lines.output + json.output).find("secret"), std::string::npos);
    // A finding worse than ok leaves no ok sentence before it; every quote
    // in a detail is escaped: 4 quotes around the object, 12 per check.
    for (std::istringstream each(lines.output); std::getline(each, line);)
      for (const char* mild : {"points Codex at", "which Codex sends"})
        EXPECT_TRUE(line.compare(0, 2, "ok") == 0 || line.find(mild) == std::string::npos) << line;
    std::string bare = json.output;
    for (const char* escape : {"\\\\", "\\\""})
      for (std::size_t at; (at = bare.find(escape)) != std::string::npos;) bare.erase(at, 2);
    EXPECT_EQ(std::count(bare.begin(), bare.end(), '"'), 4 + 12 * 8) << json.output;
    EXPECT_EQ(home_files(), before);
  }
  setenv("PATH", path_before.c_str(), 1);
}

// Where the key may go, on libcurl's own reading of each address (the one it
// connects by), judged before any connection: plain HTTP only to this
// machine, written so that no reader takes it for another. Then what goes:
// TLS only to a trusted certificate, no redirect, through a proxy only
// inside the tunnel (the stand-in refuses a CONNECT that shows the key).
TEST_F(morvanectl_test, key_is_sent_only_where_the_rule_allows) {
  // clang-format off
  const std::pair<key_route, std::vector<const char*>> verdicts[] = {
      {key_route::https, {"https://api.veskara.com/v1", "HTTPS://api.veskara.com/v1"}},
      // libcurl connects to 127.0.0.1 for 0x7f.1, 2130706433 and 127.1, and says so.
      {key_route::loopback_http, {"http://127.0.0.1:9/v1", "HTTP://127.0.0.1:9/v1", "http://127.200.3.4:9/v1", "http://LocalHost:9/v1", "http://[::1]:9/v1", "http://0x7f.1/v1", "http://2130706433/v1", "http://127.1/v1"}},
      // ... and to 87.0.0.1 for 0127.0.0.1: octal.
      {key_route::withheld, {"http://0127.0.0.1:9/v1", "http://00127.0.0.1:9/v1", "http://user:secret@127.0.0.1:9/v1", "http://:secret@127.0.0.1:9/v1", "http://example.com\\@127.0.0.1:9/v1", "http://127.0.0.1\\@example.com/v1", "http://example.com#@127.0.0.1:9/v1", "http://example.com?@127.0.0.1:9/v1", "http://127.0.0.1./v1", "http://localhost.example.com/v1", "http://128.0.0.1/v1", "http://[::2]/v1"}},
      {key_route::not_web, {"ftp://127.0.0.1/v1", "127.0.0.1:9/v1", "http://127.0.0.1:99999/v1"}},
  };
  // clang-format on
  const std::string key = "sk-rule-key-0123456789", pem = std::string(getenv("HOME")) + "/tls.pem";
  const wide sent = from_utf8(key);
  for (const auto& verdict : verdicts) {
    for (const char* url : verdict.second) {
      EXPECT_EQ(route_of(url), verdict.first) << url;
      if (verdict.first != key_route::withheld && verdict.first != key_route::not_web) continue;
      const web_failure refusal =
          verdict.first == key_route::withheld ? web_failure::key_withheld : web_failure::not_web;
      EXPECT_EQ(get_with_key(url, sent, "", 100).failure, refusal) << url;
    }
  }
  ASSERT_EQ(system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                    "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 1 -keyout " +
                    pem + " -out " + pem + " 2>/dev/null")
                       .c_str()),
            0);
  const stand_in_service tls(key, pem), plain(key);
  std::string closed;  // a port where nothing listens any more
  {
    const stand_in_service gone("");
    closed = "http://127.0.0.1:" + gone.port();
  }
  const std::string over_tls = "https://127.0.0.1:" + tls.port() + "/v1/models",
                    proxy = "http://127.0.0.1:" + plain.port();
  const struct {
    std::string url, proxy, certificates;  // certificates: as SSL_CERT_FILE names them
    int status;
    web_failure failure;
  } sends[] = {
      {over_tls, "", "", 0, web_failure::secure_channel},
      {over_tls, "", pem, 200, web_failure::none},
      {plain.base_url() + "/moved/models", "", "", 301, web_failure::none},
      {plain.base_url() + "/models", proxy, "", 0, web_failure::key_withheld},
      {over_tls, closed, pem, 0, web_failure::proxy_failed},
      {over_tls, proxy, pem, 200, web_failure::none},
  };
  for (const auto& row : sends) {
    const web_reply reply = get_with_key(row.url, sent, row.proxy, 10000, row.certificates);
    EXPECT_EQ(reply.status, row.status) << row.url << " through " << row.proxy;
    EXPECT_EQ(reply.failure, row.failure) << row.url << " through " << row.proxy;
  }
  EXPECT_EQ(reach_proxy(closed, 10000).failure, web_failure::refused);
  EXPECT_EQ(reach_proxy(proxy, 10000).failure, web_failure::none);
}

}  // namespace
