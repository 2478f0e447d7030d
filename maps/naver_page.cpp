/*
 * Writes the Naver map page for a menu script as HTML with embedded script, in one pass to the
 * TextWriter. It first writes a fixed head that loads the Maps script from
 * settings::naverMapsServer with settings::naverClientId and creates one shared info window. A
 * first loop then writes a marker and a link-text array per site, and a second loop writes a click
 * listener per site. The pieces of text from the script go out through js, so they sit inside
 * single-quoted script strings.
 */
#include "maps/naver_page.h"

#include <algorithm>
#include <string>

#include "settings.h"
#include "textconv/escape.h"

namespace maps {

namespace {

// Escapes for a script string delimited by ', since every piece of link text is written inside the
// '...' literal that writeNaverPage opens and closes around writeLinkText.
std::string js(const std::string& ansi) { return textconv::jsString(ansi, '\''); }
// A piece of an address inside href="..." of the HTML in a script string.
std::string href(const std::string& ansi) { return js(textconv::xmlAttr(ansi)); }

// A coordinate, settled to a decimal number before, is written as code in
// LatLng(%s, %s): leading zeros that would make an octal literal are dropped.
std::string coordinate(const std::string& text) {
    bool ok = false;
    return textconv::jsNumber(text, ok);
}

// The info window's text: the site name above the Halvane picture, as a link
// to the site's tour.
void writeLinkText(textconv::TextWriter& out, const std::string& host, const menu::SiteRecord& site) {
    // linkForm picks one of three address shapes; the name, link target and picture are written
    // alike in each. With directory "seoul", scene "hall" and start scene "s2", the three give
    // host/seoul/hall.htm, host/seoul/hall and host/seoul/hallscene.htm?id=s2.
    switch (menu::linkForm(site)) {
    case menu::LinkForm::mainPage:
        // The anchor is written in two calls: this one ends inside src=" and the next supplies the
        // picture address from settings::webServer.
        out.printf("<a href=\"%s/%s/%s.htm\" target=\"_self\">%s<br/><img border=\"0\" src=\"",
                   href(host).c_str(), href(site.directory).c_str(), href(site.scene).c_str(),
                   js(site.siteName).c_str());
        out.printf("%s/VR/style/halvane_b.png\"/></a><br/>", settings::webServer);
        break;
    case menu::LinkForm::pageFile:
        out.printf("<a href=\"%s/%s/%s\" target=\"_self\">%s<br/><img border=\"0\" src=\"",
                   href(host).c_str(), href(site.directory).c_str(), href(site.scene).c_str(),
                   js(site.siteName).c_str());
        out.printf("%s/VR/style/halvane_b.png\"/></a><br/>", settings::webServer);
        break;
    case menu::LinkForm::startScene:
        out.printf("<a href=\"%s/%s/%sscene.htm?id=%s\" target=\"_self\">%s<br/><img border=\"0\" src=\"",
                   href(host).c_str(), href(site.directory).c_str(), href(site.scene).c_str(),
                   href(site.startScene).c_str(), js(site.siteName).c_str());
        out.printf("%s/VR/style/halvane_b.png\"/></a>", settings::webServer);
        break;
    }
}

}  // namespace

// Marker and text variables are numbered 0 to siteCount-1 in the first loop, and the second loop
// refers to them by the same numbers, so the two loops must run over the same count.
void writeNaverPage(textconv::TextWriter& out, const menu::MenuScript& menu) {
    const int siteCount = menu.siteCount();

    // Head and map.
    out.printf("<!DOCTYPE html>\n");
    out.printf("<html>\n");
    out.printf("<head>\n");
    out.printf("\t<title>Naver Map Api</title>\n");
    out.printf("\t<meta charset='UTF-8'>\n");
    out.printf("\t<meta http-equiv='X-UA-Compatible' content='IE=edge'>\n");
    out.printf("\t<meta name='viewport' content='width=device-width, initial-scale=1.0, maximum-scale=1.0, minimum-scale=1.0, user-scalable=no'>\n");
    out.printf("\t<script type='text/javascript' src='%s/openapi/v3/maps.js?ncpClientId=%s'></script>\n",
               settings::naverMapsServer, settings::naverClientId);
    out.printf("\t<style>\n");
    out.printf("\t\tdiv.iw_inner {\n");
    out.printf("\t\t\ttext-align: center;\n");
    // The font 함초롬바탕 in KS X 1001.
    out.printf("\t\t\tfont-family:\xC7\xD4\xC3\xCA\xB7\xD2\xB9\xD9\xC5\xC1;\n");
    out.printf("\t\t}\n");
    out.printf("\t</style>\n");
    out.printf("</head>\n");
    out.printf("<body>\n");
    // The percent sign is doubled because every line goes through printf.
    out.printf("\t<div id='map' style='width:100%%;height:720px;'></div>\n\n");
    out.printf("\t<script>\n");
    out.printf("\t\tvar map = new naver.maps.Map('map', {\n");
    out.printf("\t\t\tcenter: new naver.maps.LatLng(37, 127),\n");
    out.printf("\t\t\tzoom: 7,\n");
    out.printf("\t\t\tzoomControl: true\n");
    out.printf("\t\t});\n\n");
    out.printf("\t\tvar contentString = [\n");
    out.printf("\t\t\t'<div class=\"iw_inner\">',\n");
    out.printf("\t\t\t'<img src=\"/VR/style/photo.png\" width=\"120\"/>',\n");
    out.printf("\t\t\t'</div>'\n");
    out.printf("\t\t].join('');\n\n");
    out.printf("\t\tvar infowindow = new naver.maps.InfoWindow({\n");
    out.printf("    \t\tcontent: contentString,\n");
    out.printf("    \t\tmaxWidth: 460,\n");
    out.printf("    \t\tbackgroundColor: 'White',\n");
    out.printf("    \t\tborderColor: 'DarkCyan',\n");
    out.printf("    \t\tborderWidth: 1,\n");
    out.printf("    \t\tanchorSize: new naver.maps.Size(10, 10),\n");
    out.printf("    \t\tanchorSkew: true,\n");
    out.printf("    \t\tanchorColor: 'White',\n");
    out.printf("    \t\tpixelOffset: new naver.maps.Point(10, -10)\n");
    out.printf("\t\t});\t\n\n");

    // One marker and one link text per site.
    for (int i = 0; i < siteCount; ++i) {
        // Sites are read by index from menu.sites, which is sized_t-indexed while the count is an
        // int.
        const menu::SiteRecord& site = menu.sites[static_cast<std::size_t>(i)];
        const std::string latitude = coordinate(site.latitude);
        const std::string longitude = coordinate(site.longitude);
        // The loop index names the variables: with three sites the page declares marker0 to
        // marker2 and htmtxt0 to htmtxt2.
        out.printf("\t\tvar marker%d = new naver.maps.Marker({\n", i);
        out.printf("\t\t\tposition: new naver.maps.LatLng(%s, %s),\n", latitude.c_str(), longitude.c_str());
        out.printf("\t\t\tmap: map\n");
        out.printf("\t\t});\n\n");
        out.printf("\t\tvar htmtxt%d = [\n", i);
        out.printf("\t\t\t'<div class=\"iw_inner\">',\n");
        // This opens a single-quoted string that writeLinkText fills and the next line closes; an
        // unescaped ' in a name would end it early.
        out.printf("\t\t\t'");
        writeLinkText(out, menu.hostValue, site);
        out.printf("',\n");
        out.printf("\t\t\t'</div>'\n");
        out.printf("\t\t].join('');\n\n");
    }

    // Click handlers: a click closes the open info window, or fills it with
    // the site's link text and opens it on the marker.
    for (int i = 0; i < siteCount; ++i) {
        // Every marker shares the one info window: a click while it is open on any marker only
        // closes it, and a further click opens it with this site's text.
        out.printf("\t\tnaver.maps.Event.addListener(marker%d, 'click', function(e) {\n", i);
        out.printf("\t\t\tif (infowindow.getMap()) {\n");
        out.printf("\t\t\t\tinfowindow.close();\n");
        out.printf("\t\t\t} else {\n");
        out.printf("\t\t\t\tinfowindow.setContent(htmtxt%d)\n", i);
        out.printf("\t\t\t\tinfowindow.open(map, marker%d);\n", i);
        out.printf("\t\t\t}\n");
        out.printf("\t\t});\n\n");
    }

    // End of the page.
    out.printf("\n");
    out.printf("\t</script>\n");
    out.printf("</body>\n");
    out.printf("</html>\n");
}

}  // namespace maps
