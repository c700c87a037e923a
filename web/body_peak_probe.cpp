// Prints the resident memory one fetch of the URL given as its argument adds at its peak, in
// bytes, with a client of the default settings: a fresh process, so nothing freed before
// counts. For network_faults_test.

#include <cstdio>
#include <fstream>
#include <string>

#include "web/curl_internet_client.h"
#include "web/fetch_web_page.h"

using web::CurlInternetClient;
using web::fetch_web_page;

namespace {

long status_bytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1)) * 1024;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  CurlInternetClient client;
  (void)fetch_web_page(client, {.url = argv[2]})
      .body;  // libcurl sets itself up on a request without a body
  std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again here
  const long baseline = status_bytes("VmRSS");
  (void)fetch_web_page(client, {.url = argv[1]}).body;
  std::printf("%ld\n", status_bytes("VmHWM") - baseline);
}
