// Writes a deterministic benchmark data set as CSV files, one per table:
// N images spread over one month, 2,000 clients (a tenth without a
// company), 500 companies and 200 declarants.
//
//   gen_data --images N [--seed S] [--month 200501] --out DIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int kClients = 2000;
constexpr int kCompanies = 500;
constexpr int kDeclarants = 200;

const char* kFirstNames[] = {"Jos\xE9", "Mar\xED" "a", "Juan", "Ana", "Luis", "Luc\xED" "a", "Pedro", "Sof\xED" "a",
                             "Mart\xEDn", "Carmen", "Ra\xFAl", "In\xE9s"};
const char* kLastNames[] = {"Garc\xED" "a", "P\xE9rez", "Mu\xF1oz", "Rodr\xEDguez", "G\xF3mez", "D\xED" "az",
                            "Fern\xE1ndez", "L\xF3pez", "Ib\xE1\xF1" "ez", "Su\xE1rez"};
const char* kTypes[] = {"FAC", "REM", "DUA", "CRT", "Fac", "PL"};

// Opens DIR/name.csv for writing, truncating any old file; on failure it prints the path with the
// system error and exits with status 1, so callers never see a null handle.
std::FILE* openCsv(const std::string& dir, const char* name) {
  std::string path = dir + "/" + name + ".csv";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return f;
}

// Each call draws two numbers, first name then last name, from the one shared generator, so every
// table's content depends on the order of the calls before it.
std::string personName(std::mt19937_64& rng) {
  std::string name = kFirstNames[rng() % std::size(kFirstNames)];
  name += ' ';
  name += kLastNames[rng() % std::size(kLastNames)];
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  long images = -1;
  unsigned long seed = 42;
  int month = 200501;
  std::string out;
  // Options are read in pairs: unknown ones are skipped, a trailing lone argument is ignored, and
  // a repeated option keeps its last value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--images")) images = std::atol(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoul(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--month")) month = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
  }
  if (images < 0 || out.empty()) {
    std::fprintf(stderr, "usage: gen_data --images N [--seed S] [--month yyyymm] --out DIR\n");
    return 2;
  }
  // One generator, seeded from --seed (default 42), feeds all four tables in this fixed order, so
  // the same arguments always give the same files.
  std::mt19937_64 rng(seed);

  std::FILE* f = openCsv(out, "wsdeclarantes");
  for (int id = 1; id <= kDeclarants; ++id)
    std::fprintf(f, "%d,\"%s\",%08d\n", id, personName(rng).c_str(), 20000000 + id * 37);
  std::fclose(f);

  f = openCsv(out, "wsempresas");
  for (int id = 1; id <= kCompanies; ++id)
    std::fprintf(f, "%d,30-%08d-%d,\"%s & Cia %d\"\n", id, 10000000 + id * 131, id % 10,
                 kLastNames[rng() % std::size(kLastNames)], id);
  std::fclose(f);

  f = openCsv(out, "wsclientes");
  std::FILE* links = openCsv(out, "wsempcli");
  for (int id = 1; id <= kClients; ++id) {
    std::fprintf(f, "%d,\"%s\"\n", id, personName(rng).c_str());
    // Clients whose id is a multiple of ten get no company link, so 1,800 of the 2,000 have one.
    if (id % 10 != 0) std::fprintf(links, "%d,%d\n", id, static_cast<int>(1 + rng() % kCompanies));
  }
  std::fclose(f);
  std::fclose(links);

  f = openCsv(out, "imagenes");
  // Printed as whole.tenth, e.g. 4567 becomes 456.7.
  std::uniform_int_distribution<int> size(100, 9000);  // tenths of KB
  for (long id = 1; id <= images; ++id) {
    int client = static_cast<int>(1 + rng() % kClients);
    int declarant = static_cast<int>(1 + rng() % kDeclarants);
    int day = static_cast<int>(1 + rng() % 28);
    long seconds = static_cast<long>(rng() % 86400);
    int tenths = size(rng);
    // The last field is yyyymm, day, hh, mm, ss; month 200501, day 7 and 3661 seconds give
    // 20050107010101.
    std::fprintf(f, "%ld,%d,%d,%s,%d.%d,A-%06ld,%06d%02d%02ld%02ld%02ld\n", id, declarant, client,
                 kTypes[rng() % std::size(kTypes)], tenths / 10, tenths % 10, id, month, day, seconds / 3600,
                 (seconds / 60) % 60, seconds % 60);
  }
  std::fclose(f);
  return 0;
}
