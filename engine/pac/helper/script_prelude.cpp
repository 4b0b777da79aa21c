// The prelude's source as one raw string: address arithmetic in 32 bits,
// shell patterns made into regular expressions, and ranges that wrap.

#include "engine/pac/helper/script_prelude.h"

namespace harvel::engine::detail {

// Strict mode, as the scripts run. The time functions read a Date made
// from __qrvNow through its UTC fields: __qrvNow has already shifted local
// time, so one code path serves both local time and GMT.
const std::string_view script_prelude = R"js(
function isPlainHostName(host) {
    return String(host).indexOf(".") === -1;
}

function dnsDomainIs(host, domain) {
    var h = String(host).toLowerCase();
    var d = String(domain).toLowerCase();
    return h.length >= d.length && h.substring(h.length - d.length) === d;
}

function localHostOrDomainIs(host, hostdom) {
    var h = String(host).toLowerCase();
    var d = String(hostdom).toLowerCase();
    return h === d || (h.indexOf(".") === -1 && d.indexOf(h + ".") === 0);
}

function dnsResolve(host) {
    var address = __qrvResolve(String(host));
    return address === "" ? null : address;
}

function isResolvable(host) {
    return dnsResolve(host) !== null;
}

function myIpAddress() {
    return __qrvMyIp();
}

function dnsDomainLevels(host) {
    return String(host).split(".").length - 1;
}

function __qrvAddr(s) {
    var parts = String(s).split(".");
    if (parts.length !== 4) return null;
    var value = 0;
    for (var i = 0; i < 4; i++) {
        if (!/^[0-9]+$/.test(parts[i])) return null;
        var part = parseInt(parts[i], 10);
        if (part > 255) return null;
        value = value * 256 + part;
    }
    return value;
}

function convert_addr(ipchars) {
    var value = __qrvAddr(ipchars);
    return value === null ? 0 : value;
}

function isInNet(host, pattern, mask) {
    var address = __qrvAddr(host) !== null ? String(host) : dnsResolve(host);
    if (address === null) return false;
    var a = __qrvAddr(address);
    var p = __qrvAddr(pattern);
    var m = __qrvAddr(mask);
    if (a === null || p === null || m === null) return false;
    return ((a & m) >>> 0) === ((p & m) >>> 0);
}

function shExpMatch(str, exp) {
    var source = String(exp)
        .replace(/[.+^${}()|[\]\\]/g, "\\$&")
        .replace(/\*/g, ".*")
        .replace(/\?/g, ".");
    return new RegExp("^" + source + "$").test(String(str));
}

var __qrvDays = ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"];
var __qrvMonths = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"];

function __qrvGmt(args) {
    return args.length > 0 && String(args[args.length - 1]).toUpperCase() === "GMT";
}

function __qrvIn(v, lo, hi) {
    return lo <= hi ? lo <= v && v <= hi : v >= lo || v <= hi;
}

function weekdayRange() {
    var args = Array.prototype.slice.call(arguments);
    var gmt = __qrvGmt(args);
    if (gmt) args.pop();
    var d1 = __qrvDays.indexOf(String(args[0]).toUpperCase());
    var d2 = args.length > 1 ? __qrvDays.indexOf(String(args[1]).toUpperCase()) : d1;
    if (d1 < 0 || d2 < 0) return false;
    return __qrvIn(new Date(__qrvNow(gmt)).getUTCDay(), d1, d2);
}

function timeRange() {
    var args = Array.prototype.slice.call(arguments);
    var gmt = __qrvGmt(args);
    if (gmt) args.pop();
    var n = args.map(function (x) { return parseInt(x, 10); });
    var now = new Date(__qrvNow(gmt));
    var h = now.getUTCHours();
    var t = h * 3600 + now.getUTCMinutes() * 60 + now.getUTCSeconds();
    switch (n.length) {
    case 1: return h === n[0];
    case 2: return __qrvIn(h, n[0], n[1]);
    case 4: return __qrvIn(t, n[0] * 3600 + n[1] * 60, n[2] * 3600 + n[3] * 60 + 59);
    case 6: return __qrvIn(t, n[0] * 3600 + n[1] * 60 + n[2], n[3] * 3600 + n[4] * 60 + n[5]);
    default: return false;
    }
}

function dateRange() {
    var args = Array.prototype.slice.call(arguments);
    var gmt = __qrvGmt(args);
    if (gmt) args.pop();
    if (args.length === 0) return true;
    var now = new Date(__qrvNow(gmt));
    var today = { day: now.getUTCDate(), month: now.getUTCMonth(), year: now.getUTCFullYear() };
    var parts = args.map(function (x) {
        var month = __qrvMonths.indexOf(String(x).toUpperCase());
        if (month >= 0) return { kind: "month", value: month };
        var n = parseInt(x, 10);
        return { kind: n > 31 ? "year" : "day", value: n };
    });
    if (parts.length === 1) return today[parts[0].kind] === parts[0].value;
    var used = { day: false, month: false, year: false };
    parts.forEach(function (p) { used[p.kind] = true; });
    function key(date) {
        return (used.year ? date.year : 0) * 10000 + (used.month ? date.month : 0) * 100 +
            (used.day ? date.day : 0);
    }
    function end(half) {
        var date = { day: today.day, month: today.month, year: today.year };
        half.forEach(function (p) { date[p.kind] = p.value; });
        return date;
    }
    var middle = Math.floor(parts.length / 2);
    return __qrvIn(key(today), key(end(parts.slice(0, middle))), key(end(parts.slice(middle))));
}

function alert() {}
)js";

}  // namespace harvel::engine::detail
