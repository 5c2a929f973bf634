/*
 * Builds the JavaScript that collects a page's readable text as paragraphs and hands it over in
 * batches. A run with first at 0 gathers the text and stores the list on the page's window object;
 * later runs read from that list, so their indexes stay valid even if the page changes in between.
 * The text is either the selection, cut at its line breaks, or what a walk over the element tree
 * finds. Both go through split(), which collapses white space and breaks up overlong paragraphs.
 * Each run returns the total, the starting index, the batch and the document's language.
 */
#include "pagetextscript.h"

namespace {
// The selection when there is one; else the article, else the main element, else the body;
// in document order, leaving out what the user does not see (hidden, aria-hidden) and what
// is not the page's text (menus of links, scripts, styles, form lists). Block elements and
// line breaks end a paragraph; white space is collapsed as the page shows it.
const char *const Script = R"JS(
(function (first, longest, mostParagraphs, mostCharacters) {
    'use strict';
    var key = '__pellistoReadAloud';
    var skipped = { SCRIPT: 1, STYLE: 1, NOSCRIPT: 1, TEMPLATE: 1, NAV: 1, HEAD: 1, TITLE: 1,
                    IFRAME: 1, OBJECT: 1, EMBED: 1, SVG: 1, CANVAS: 1, SELECT: 1, TEXTAREA: 1,
                    AUDIO: 1, VIDEO: 1, MAP: 1 };
    var inline = { 'inline': 1, 'contents': 1, 'ruby': 1 };
    var spaced = { 'inline-block': 1, 'inline-flex': 1, 'inline-grid': 1, 'inline-table': 1,
                   'table-cell': 1 };

    function split(text, out) {
        text = text.replace(/\s+/g, ' ').trim();
        var start = 0;
        while (text.length - start > longest) {
            var head = text.substring(start, start + longest + 1);
            var cut = -1;
            var end = /[.!?;:]\s/g, found;
            while ((found = end.exec(head)) !== null)
                cut = found.index + 1;
            if (cut <= 0)
                cut = head.lastIndexOf(' ');
            if (cut <= 0)
                cut = longest;
            var part = text.substring(start, start + cut).trim();
            if (part)
                out.push(part);
            start += cut;
        }
        var rest = text.substring(start).trim();
        if (rest)
            out.push(rest);
    }

    function hidden(element) {
        if (skipped[element.tagName.toUpperCase()] || element.hidden)
            return true;
        if (element.getAttribute('aria-hidden') === 'true' || element.getAttribute('role') === 'navigation')
            return true;
        var style = window.getComputedStyle(element);
        return style.display === 'none' || style.visibility === 'hidden' || style.visibility === 'collapse';
    }

    function mainText() {
        var out = [];
        var root = document.querySelector('article') || document.querySelector('main, [role="main"]')
                   || document.body;
        if (!root)
            return out;
        var pieces = [];
        function flush() {
            if (pieces.length)
                split(pieces.join(''), out);
            pieces = [];
        }
        // Depth first without recursion: a page may nest elements deeper than a call stack.
        var stack = [{ node: root, leaving: false }];
        while (stack.length) {
            var item = stack.pop();
            var node = item.node;
            if (item.leaving) {
                if (item.block)
                    flush();
                else if (item.spaced)
                    pieces.push(' ');
                continue;
            }
            if (node.nodeType === Node.TEXT_NODE) {
                pieces.push(node.data);
                continue;
            }
            if (node.nodeType !== Node.ELEMENT_NODE || (node !== root && hidden(node)))
                continue;
            if (node.tagName.toUpperCase() === 'BR') {
                flush();
                continue;
            }
            var display = window.getComputedStyle(node).display;
            var block = !inline[display] && !spaced[display];
            var around = !!spaced[display];
            if (block)
                flush();
            else if (around)
                pieces.push(' ');
            stack.push({ node: node, leaving: true, block: block, spaced: around });
            for (var child = node.lastChild; child; child = child.previousSibling)
                stack.push({ node: child, leaving: false });
        }
        flush();
        return out;
    }

    function readableText() {
        var selection = window.getSelection();
        var selected = selection && !selection.isCollapsed ? selection.toString() : '';
        if (!selected.trim())
            return mainText();
        var out = [];
        selected.split('\n').forEach(function (line) { split(line, out); });
        return out;
    }

    var store = window[key];
    if (first === 0 || !store) {
        store = { paragraphs: readableText(), language: document.documentElement.lang || '' };
        window[key] = store;
    }
    var part = [];
    var characters = 0;
    for (var i = first; i < store.paragraphs.length && part.length < mostParagraphs; ++i) {
        if (part.length && characters + store.paragraphs[i].length > mostCharacters)
            break;
        part.push(store.paragraphs[i]);
        characters += store.paragraphs[i].length;
    }
    return { total: store.paragraphs.length, first: first, paragraphs: part, language: store.language };
})
)JS";
} // namespace

// Start with 0, then pass first plus the number of paragraphs received, until that reaches total;
// first must not be negative. A batch ends at MostParagraphs, or before a paragraph that would
// take it past MostCharacters, but its first paragraph goes in whatever its length, so reading
// always moves on. With a limit of 100 characters, paragraphs of 60, 30 and 20 give a batch of two
// (90), and the next call asks from 2. If the stored list is gone, as in a new document, the text
// is gathered afresh even when first is not 0.
QString PageTextScript::call(int first)
{
    // The script is one function expression in parentheses, so the appended argument list calls it
    // and its returned object becomes the script's result. The order must match the function's
    // parameters: first, longest, mostParagraphs, mostCharacters. arg() works on the short literal
    // before the two are joined, so a percent sign in the script could never be taken for a
    // placeholder.
    return QString::fromUtf8(Script).trimmed()
           + QStringLiteral("(%1, %2, %3, %4)").arg(first).arg(LongestParagraph).arg(MostParagraphs).arg(MostCharacters);
}
