#include "app/autoplay/AutoplayReport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace frontend {
namespace {

// A round step for an axis from 0 (or below) to `span`, about five ticks.
double TickStep(double span) {
    if (span <= 0) return 1;
    const double raw = span / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10 * magnitude;
}

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string AutoplayReport::LevelLine(const Autoplayer::Level& l) {
    std::string bought;
    for (const std::string& b : l.bought)
        bought += (bought.empty() ? "" : ", ") + b;
    return "level " + std::to_string(l.number) + ": " + std::to_string(l.taps) + " taps, " +
           std::to_string(l.merges) + " merges, income " + std::to_string(l.income) + ", money " +
           std::to_string(l.money) + ", " + (bought.empty() ? "bought nothing" : "bought " + bought);
}

std::string AutoplayReport::Summary(const std::vector<Autoplayer::Level>& levels, int64_t violations,
                                    int64_t frames) {
    int64_t taps = 0, merges = 0, income = 0, spent = 0;
    std::map<std::string, int> bought;
    for (const auto& l : levels) {
        taps += l.taps;
        merges += l.merges;
        income += l.income;
        spent += l.purchases;
        for (const std::string& b : l.bought)
            ++bought[b];
    }
    std::string upgrades;
    for (const auto& [what, count] : bought)
        upgrades +=
            (upgrades.empty() ? "" : ", ") + std::to_string(count) + " " + what + (count == 1 ? "" : "s");
    const int32_t money = levels.empty() ? 0 : levels.back().money;
    return "autoplay: " + std::to_string(levels.size()) + " levels, " + std::to_string(taps) + " taps, " +
           std::to_string(merges) + " merges, income " + std::to_string(income) + ", spent " +
           std::to_string(spent) + ", money " + std::to_string(money) + ", upgrades " +
           (upgrades.empty() ? "none" : upgrades) + "; " + std::to_string(violations) + " violations in " +
           std::to_string(frames) + " frames";
}

std::string AutoplayReport::Chart(const std::vector<Autoplayer::Level>& levels, const std::string& title) {
    const double width = 960, height = 540, left = 90, right = 80, top = 70, bottom = 70;
    const double plotW = width - left - right, plotH = height - top - bottom;
    const size_t n = std::max<size_t>(levels.size(), 1);
    double moneyLow = 0, moneyHigh = 1, tapsHigh = 1;
    for (const auto& l : levels) {
        moneyLow = std::min<double>(moneyLow, l.money);
        moneyHigh = std::max<double>(moneyHigh, l.money);
        tapsHigh = std::max<double>(tapsHigh, l.taps);
    }
    const double moneyStep = TickStep(moneyHigh - moneyLow), tapsStep = TickStep(tapsHigh);
    moneyLow = std::floor(moneyLow / moneyStep) * moneyStep;
    moneyHigh = std::ceil(moneyHigh / moneyStep) * moneyStep;
    tapsHigh = std::ceil(tapsHigh / tapsStep) * tapsStep;
    const auto x = [&](size_t i) {
        return left + (n == 1 ? plotW / 2 : plotW * static_cast<double>(i) / (n - 1));
    };
    const auto yMoney = [&](double v) { return top + plotH * (1 - (v - moneyLow) / (moneyHigh - moneyLow)); };
    const auto yTaps = [&](double v) { return top + plotH * (1 - v / tapsHigh); };
    const char* moneyColour = "#c8901a";
    const char* tapsColour = "#2f6fb5";

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" +
                      Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
                      "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + Number(width / 2) + "\" y=\"32\" text-anchor=\"middle\" font-size=\"18\">" +
           Escape(title) + "</text>\n";
    // Grid lines and the money axis on the left.
    for (double v = moneyLow; v <= moneyHigh + moneyStep / 2; v += moneyStep) {
        const double y = yMoney(v);
        svg += "<line x1=\"" + Number(left) + "\" x2=\"" + Number(left + plotW) + "\" y1=\"" + Number(y) +
               "\" y2=\"" + Number(y) + "\" stroke=\"#e4e4e4\"/>\n";
        svg += "<text x=\"" + Number(left - 8) + "\" y=\"" + Number(y + 4) +
               "\" text-anchor=\"end\" fill=\"" + moneyColour + "\">" + Number(v) + "</text>\n";
    }
    for (double v = 0; v <= tapsHigh + tapsStep / 2; v += tapsStep)
        svg += "<text x=\"" + Number(left + plotW + 8) + "\" y=\"" + Number(yTaps(v) + 4) + "\" fill=\"" +
               tapsColour + "\">" + Number(v) + "</text>\n";
    // Level numbers along the bottom.
    const double levelStep = TickStep(static_cast<double>(n - 1));
    for (double v = 0; v <= static_cast<double>(n - 1) + 0.5; v += levelStep) {
        const size_t i = static_cast<size_t>(v);
        const int label = levels.empty() ? 1 : levels[std::min(i, levels.size() - 1)].number;
        svg += "<text x=\"" + Number(x(i)) + "\" y=\"" + Number(top + plotH + 22) +
               "\" text-anchor=\"middle\">" + std::to_string(label) + "</text>\n";
    }
    svg += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(plotW) +
           "\" height=\"" + Number(plotH) + "\" fill=\"none\" stroke=\"#888888\"/>\n";
    svg += "<text x=\"" + Number(left + plotW / 2) + "\" y=\"" + Number(height - 18) +
           "\" text-anchor=\"middle\">level</text>\n";
    svg += "<text transform=\"translate(24 " + Number(top + plotH / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" fill=\"" + moneyColour +
           "\">money after the level</text>\n";
    svg += "<text transform=\"translate(" + Number(width - 20) + " " + Number(top + plotH / 2) +
           ") rotate(90)\" text-anchor=\"middle\" fill=\"" + tapsColour + "\">taps in the level</text>\n";
    // The two series.
    std::string money, taps;
    for (size_t i = 0; i < levels.size(); ++i) {
        money += Number(x(i)) + "," + Number(yMoney(levels[i].money)) + " ";
        taps += Number(x(i)) + "," + Number(yTaps(levels[i].taps)) + " ";
    }
    svg += "<polyline points=\"" + taps + "\" fill=\"none\" stroke=\"" + tapsColour +
           "\" stroke-width=\"2\"/>\n";
    svg += "<polyline points=\"" + money + "\" fill=\"none\" stroke=\"" + moneyColour +
           "\" stroke-width=\"2.5\"/>\n";
    if (levels.size() <= 60)
        for (size_t i = 0; i < levels.size(); ++i)
            svg += "<circle cx=\"" + Number(x(i)) + "\" cy=\"" + Number(yMoney(levels[i].money)) +
                   "\" r=\"3\" fill=\"" + moneyColour + "\"/>\n";
    // Legend.
    svg += "<line x1=\"" + Number(left + 10) + "\" x2=\"" + Number(left + 40) + "\" y1=\"" +
           Number(top - 14) + "\" y2=\"" + Number(top - 14) + "\" stroke=\"" + moneyColour +
           "\" stroke-width=\"2.5\"/>\n";
    svg += "<text x=\"" + Number(left + 46) + "\" y=\"" + Number(top - 10) + "\">money</text>\n";
    svg += "<line x1=\"" + Number(left + 120) + "\" x2=\"" + Number(left + 150) + "\" y1=\"" +
           Number(top - 14) + "\" y2=\"" + Number(top - 14) + "\" stroke=\"" + tapsColour +
           "\" stroke-width=\"2\"/>\n";
    svg += "<text x=\"" + Number(left + 156) + "\" y=\"" + Number(top - 10) + "\">taps</text>\n";
    svg += "</svg>\n";
    return svg;
}

bool AutoplayReport::WriteChart(const std::string& path, const std::vector<Autoplayer::Level>& levels,
                                const std::string& title, std::string& error) {
    const std::string svg = Chart(levels, title);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write the report " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    if (std::fclose(f) != 0 || !written) {
        error = "cannot write the report " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace frontend
