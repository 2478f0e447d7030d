// Throughput of the two file conversions, in one run, on two kinds of
// generated text, beside glibc iconv (the library, through iconv(3)) and
// beside a plain copy of the same bytes:
//   output conversion   KS X 1001 -> UTF-8   vs  iconv EUC-KR -> UTF-8
//   list normalisation  UTF-8 -> ANSI        vs  iconv UTF-8 -> EUC-KR
//   copy                reads the conversion's input file and writes as many
//                       bytes as its output file has, 64 KiB at a time
// Every side reads and writes files through stdio in 64 KiB blocks.  Each
// figure is the least processor time (user + system) of N runs: the machine
// may be busy with other work, which only ever adds time.
// Usage: convert_bench [megabytes] [runs]   (default 64 and 5)
// Peak memory is printed last: it stays the same whatever the size.
#include <fcntl.h>
#include <iconv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "textconv/fastpath.h"
#include "textconv/textconv.h"

namespace fs = std::filesystem;

namespace {

int runs = 5;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

template <typename Run>
double best(Run&& run) {
    double fastest = 1e30;
    for (int i = 0; i < runs; ++i) {
        double start = cpuSeconds();
        run();
        fastest = std::min(fastest, cpuSeconds() - start);
    }
    return std::max(fastest, 1e-6);
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void hangul(std::string& s, std::mt19937& random) {
    s += static_cast<char>(0xB0 + random() % 25);
    s += static_cast<char>(0xA1 + random() % 94);
}

void hanja(std::string& s, std::mt19937& random) {
    // Not CDE7, which iconv reads as another character.
    auto lead = static_cast<unsigned char>(0xCA + random() % 50);
    auto trail = static_cast<unsigned char>(0xA1 + random() % 94);
    if (lead == 0xCD && trail == 0xE7) trail = 0xE6;
    s += static_cast<char>(lead);
    s += static_cast<char>(trail);
}

// Korean prose: 70 % Hangul syllables, some Hanja, ASCII words, CR LF lines.
std::string koreanLine(std::mt19937& random) {
    std::string line;
    int words = 6 + static_cast<int>(random() % 10);
    for (int w = 0; w < words; ++w) {
        unsigned kind = random() % 10;
        int letters = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < letters; ++i) {
            if (kind < 7) hangul(line, random);
            else if (kind < 8) hanja(line, random);
            else line += static_cast<char>('a' + random() % 26);
        }
        line += ' ';
    }
    return line + "\r\n";
}

// A list file's shape: ASCII markup, paths and numbers around short Korean
// titles, now and then a remark line.
std::string listLine(std::mt19937& random) {
    static const char* const folders[] = {"scenes", "panos", "gallery", "tiles", "hall"};
    std::string line;
    unsigned kind = random() % 8;
    if (kind == 0) {
        line = "# remark ";
        for (int i = 0; i < 3; ++i) hangul(line, random);
        return line + "\r\n";
    }
    line = "$" + std::to_string(random() % 100) + "$ ";
    int letters = 2 + static_cast<int>(random() % 6);
    for (int i = 0; i < letters; ++i) {
        if (random() % 12 == 0) hanja(line, random);
        else hangul(line, random);
    }
    line += " $";
    line += folders[random() % 5];
    line += "/item" + std::to_string(random() % 1000) + "/image_" + std::to_string(random() % 10000) + ".jpg$ ";
    line += std::to_string(random() % 180) + "." + std::to_string(100000 + random() % 900000) + "$ ";
    line += std::to_string(random() % 90) + "." + std::to_string(100000 + random() % 900000) + "$ ";
    line += "http://www.example.org/tour/" + std::to_string(random() % 500) + "/index.html$\r\n";
    return line;
}

template <typename Line>
void writeText(const std::string& path, std::size_t bytes, Line&& makeLine) {
    std::mt19937 random(20171023);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    for (std::size_t written = 0; written < bytes;) {
        std::string line = makeLine(random);
        std::fwrite(line.data(), 1, line.size(), out);
        written += line.size();
    }
    std::fclose(out);
}

void iconvFile(const char* from, const char* to, const std::string& in, const std::string& out) {
    iconv_t cd = iconv_open(to, from);
    std::FILE* src = std::fopen(in.c_str(), "rb");
    std::FILE* dst = std::fopen(out.c_str(), "wb");
    std::vector<char> inBuf(1 << 16), outBuf(1 << 18);
    std::size_t carry = 0;
    for (;;) {
        std::size_t n = std::fread(inBuf.data() + carry, 1, inBuf.size() - carry, src);
        if (n == 0 && carry == 0) break;
        char* ip = inBuf.data();
        std::size_t il = carry + n;
        char* op = outBuf.data();
        std::size_t ol = outBuf.size();
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) && errno != EINVAL) {
            std::perror("iconv");
            std::exit(1);
        }
        std::fwrite(outBuf.data(), 1, outBuf.size() - ol, dst);
        carry = il;
        std::copy(ip, ip + il, inBuf.data());
        if (n == 0) break;
    }
    std::fclose(src);
    std::fclose(dst);
    iconv_close(cd);
}

// Reads the input file and writes outBytes bytes, in proportion as the
// input is read: the file work of a conversion without the conversion.
void copyFile(const std::string& in, const std::string& out, std::size_t inBytes, std::size_t outBytes) {
    std::FILE* src = std::fopen(in.c_str(), "rb");
    std::FILE* dst = std::fopen(out.c_str(), "wb");
    std::vector<char> block(1 << 16), spare(1 << 18, 'x');
    std::size_t read = 0, written = 0;
    for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), src)) > 0;) {
        read += n;
        std::size_t due = static_cast<std::size_t>(static_cast<double>(read) / static_cast<double>(inBytes) *
                                                   static_cast<double>(outBytes));
        if (due > written) {
            std::size_t k = due - written;
            const char* from = k <= n ? block.data() : spare.data();
            while (k > 0) {
                std::size_t part = std::min(k, spare.size());
                std::fwrite(from, 1, part, dst);
                written += part;
                k -= part;
            }
        }
    }
    if (outBytes > written) std::fwrite(spare.data(), 1, std::min(outBytes - written, spare.size()), dst);
    std::fclose(src);
    std::fclose(dst);
}

namespace fastpath = textconv::fastpath;

// A column for each level of the fast loops that this build has below its
// highest, best first: the same columns whatever the processor runs.
std::vector<fastpath::Simd> lowerLevels() {
    std::vector<fastpath::Simd> levels = fastpath::simdLevels();
    levels.pop_back();
    std::reverse(levels.begin(), levels.end());
    return levels;
}

struct Row {
    const char* text;
    const char* conversion;
    double mb;
    double ours = 0, iconvTime = 0, copy = 0;
    std::vector<double> lower = std::vector<double>(lowerLevels().size());  // 0 where it is the best or missing here
};

void printRow(const Row& r) {
    std::printf("%-7s %-26s %7.0f", r.text, r.conversion, r.mb / r.ours);
    for (double t : r.lower) {
        if (t > 0) std::printf(" %8.0f", r.mb / t);
        else std::printf(" %8s", "-");
    }
    std::printf(" %7.0f %7.0f %10.2fx %10.2fx\n", r.mb / r.iconvTime, r.mb / r.copy, r.ours / r.copy,
                r.iconvTime / r.ours);
}

// Runs ours on the best level of the fast loops and on each lower one.
template <typename Run>
void timeOurs(Row& r, Run&& run) {
    const fastpath::Simd top = fastpath::simdSupported();
    const std::vector<fastpath::Simd> levels = lowerLevels();
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (levels[k] >= top) continue;
        fastpath::setSimdLevel(levels[k]);
        r.lower[k] = best(run);
    }
    fastpath::setSimdLevel(top);
    r.ours = best(run);
}

void fail(const char* what) {
    std::fprintf(stderr, "convert_bench: %s failed\n", what);
    std::exit(1);
}

std::vector<Row> measure(const char* name, const fs::path& dir, const std::string& ansi) {
    std::vector<Row> rows;
    std::string utf8 = (dir / "text.utf8").string(), out = (dir / "out").string();
    std::string scratch = (dir / "scratch.asc").string(), utf8NoBom = (dir / "text-nobom.utf8").string();
    auto size = [](const std::string& p) { return static_cast<std::size_t>(fs::file_size(p)); };

    // Output conversion: ANSI -> UTF-8 (also makes the input of the next one).
    if (textconv::convertOutputFile(ansi.c_str(), utf8.c_str()) != 0) fail("output conversion");
    Row r{name, "output KS X 1001 -> UTF-8", static_cast<double>(size(ansi)) / 1e6};
    timeOurs(r, [&] { textconv::convertOutputFile(ansi.c_str(), out.c_str()); });
    r.iconvTime = best([&] { iconvFile("EUC-KR", "UTF-8", ansi, out); });
    r.copy = best([&] { copyFile(ansi, out, size(ansi), size(utf8)); });
    rows.push_back(r);

    // List normalisation: UTF-8 with byte-order mark -> ANSI.  iconv gets the
    // text without the mark (U+FEFF has no EUC-KR code).
    if (textconv::normaliseListFile(utf8.c_str(), scratch.c_str()) != textconv::encodingUtf8) fail("normalisation");
    {
        std::FILE* in = std::fopen(utf8.c_str(), "rb");
        std::FILE* o = std::fopen(utf8NoBom.c_str(), "wb");
        std::vector<char> block(1 << 16);
        std::fseek(in, 3, SEEK_SET);
        for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), in)) > 0;) std::fwrite(block.data(), 1, n, o);
        std::fclose(in);
        std::fclose(o);
    }
    r = Row{name, "list UTF-8 -> ANSI", static_cast<double>(size(utf8)) / 1e6};
    timeOurs(r, [&] { textconv::normaliseListFile(utf8.c_str(), out.c_str()); });
    r.iconvTime = best([&] { iconvFile("UTF-8", "EUC-KR", utf8NoBom, out); });
    r.copy = best([&] { copyFile(utf8, out, size(utf8), size(scratch)); });
    rows.push_back(r);
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    if (argc > 2) runs = std::max(1, std::atoi(argv[2]));
    fs::path dir = fs::temp_directory_path() / ("halvane-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string korean = (dir / "korean.euckr").string(), list = (dir / "list.euckr").string();
    writeText(korean, megabytes << 20, koreanLine);
    writeText(list, megabytes << 20, listLine);

    // The library's progress lines would break up the table.
    std::fflush(stdout);
    int console = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<Row> rows = measure("korean", dir, korean);
    for (const Row& r : measure("list", dir, list)) rows.push_back(r);
    std::fflush(stdout);
    dup2(console, 1);
    close(null);
    close(console);

    std::printf("%zu MB of each text; MB/s of input, least processor time (user + system) of %d runs\n", megabytes,
                runs);
    std::printf("korean: 70 %% Hangul prose, CR LF lines; list: ASCII markup around short Korean titles\n");
    std::printf("ours: the best level of the fast loops here, %s; then each lower level, and the portable loops\n",
                fastpath::simdName(fastpath::simdSupported()));
    std::printf("copy: the same input read and output written\n\n");
    std::printf("%-7s %-26s %7s", "text", "conversion", "ours");
    for (fastpath::Simd level : lowerLevels()) std::printf(" %8s", fastpath::simdName(level));
    std::printf(" %7s %7s %11s %11s\n", "iconv", "copy", "ours/copy", "iconv/ours");
    for (const Row& r : rows) printRow(r);
    std::printf("\npeak memory %ld KiB\n", peakKiB());
    fs::remove_all(dir);
    return 0;
}
