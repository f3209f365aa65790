/*
 * Turns the bytes of an XML answer into a libxml2 tree and reads texts, lists, rows and result
 * codes from it. What parse does not accept becomes a document without a tree, for which the
 * readers give empty results or 0. Plain child paths are walked directly through simpleSteps and
 * walk, while other expressions are evaluated by XPathResult. records builds its rows on columns,
 * which reads sibling fields in one pass where it can. The parser context is kept per thread and
 * used again for later answers.
 */
#include "app/model/server/AnswerDocument.h"

#include "platform/base/Log.h"
#include "platform/base/XmlLibrary.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/dict.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

using platform::xml;

// Several threads may parse at once: the first caller does the library's global set-up and the
// others wait until it is done.
void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xml()->InitParser(); });
}

// Lives on parse's stack for one call and hangs on the context's _private, where the callbacks
// below can reach it.
struct ParseGuard {
    bool refused = false;
};

// A DOCTYPE is where entities would be declared and external files named; answers never
// need one, so the parse stops at the first sign of it.
void refuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // The parser may leave a partly built tree when it is stopped; this flag makes parse discard
    // it and log why.
    static_cast<ParseGuard*>(ctxt->_private)->refused = true;
    xml()->StopParser(ctxt);
}

// An entity declaration ends the parse in the same way, even if it is the first thing reported.
void refuseEntity(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    refuseDoctype(ctx, nullptr, nullptr, nullptr);
}

// Parse errors are expected (HTML pages, cut answers) and are not worth a line on stderr.
void ignoreError(void*, xmlErrorPtr) { }

// One parser per thread, reset for every answer: making a parser and its name dictionary
// cost more than reading a short answer (an upload of a thousand rows reads a thousand). It
// is made anew once its dictionary has grown, so answers full of odd names cannot make it
// grow without end.
class ReusedParser {
public:
    static xmlParserCtxtPtr forThisThread()
    {
        // A context of its own for each thread needs no lock. It stays owned here until the thread
        // ends, so callers must not free it.
        thread_local ReusedParser parser;
        // The size is looked at between answers, so one answer may pass the limit and the next
        // call then drops the context. Trees parsed earlier hold their own reference to the
        // dictionary and stay valid.
        if (parser.m_ctxt && xml()->DictSize(parser.m_ctxt->dict) > maxNames) {
            xml()->FreeParserCtxt(parser.m_ctxt);
            parser.m_ctxt = nullptr;
        }
        // Also true after an earlier made() returned null, so one failure does not end parsing for
        // the thread.
        if (!parser.m_ctxt)
            parser.m_ctxt = made();
        return parser.m_ctxt;
    }
    ~ReusedParser()
    {
        if (m_ctxt)
            xml()->FreeParserCtxt(m_ctxt);
    }

private:
    static constexpr int maxNames = 4096;

    static xmlParserCtxtPtr made()
    {
        xmlParserCtxtPtr ctxt = xml()->NewParserCtxt();
        if (!ctxt)
            return nullptr;
        // The handler table belongs to this context, so other parsers in the process are not
        // affected. The reset before each answer leaves it in place, which is why setting it once
        // is enough.
        ctxt->sax->internalSubset = refuseDoctype;
        ctxt->sax->externalSubset = refuseDoctype;
        ctxt->sax->entityDecl = refuseEntity;
        ctxt->sax->serror = ignoreError;
        return ctxt;
    }

    xmlParserCtxtPtr m_ctxt = nullptr;
};

// Joins the text of all descendants: <a>x<b>y</b></a> gives "xy". A node without content gives an
// empty string.
std::string contentOf(xmlNodePtr node)
{
    // Most answer elements hold one text node: read it without a copy through libxml2.
    if (node->type == XML_ELEMENT_NODE) {
        xmlNodePtr only = node->children;
        if (!only)
            return {};
        if (!only->next && only->type == XML_TEXT_NODE)
            return only->content ? std::string(reinterpret_cast<const char*>(only->content)) : std::string();
    }
    xmlChar* content = xml()->NodeGetContent(node);
    if (!content)
        return {};
    // Copied first, because the buffer came from libxml2 and has to go back through the library's
    // own free function.
    std::string s(reinterpret_cast<const char*>(content));
    (*xml()->Free)(content);
    return s;
}

// Characters with a meaning in XPath, such as * @ [ ( and :, fail here, which sends the whole path
// to the XPath evaluator.
bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// The names of a path made only of child steps ("/Response/Feeding/RecordID"); none for any
// other expression. Such paths are walked directly, which gives what XPath gives (elements
// without a namespace, in document order) at a fraction of the cost on large answers.
std::optional<std::vector<std::string_view>> simpleSteps(std::string_view path)
{
    if (path.size() < 2 || path[0] != '/')
        return std::nullopt;
    std::vector<std::string_view> steps;
    std::size_t from = 1;
    // The <= lets a trailing slash show up as an empty step, which is refused. For "/a/b" the
    // steps start at 1 and 3, then from is 5, past the size of 4, and the loop ends.
    while (from <= path.size()) {
        auto end = path.find('/', from);
        if (end == std::string_view::npos)
            end = path.size();
        auto step = path.substr(from, end - from);
        if (step.empty() || (step[0] >= '0' && step[0] <= '9') || step[0] == '-' || step[0] == '.')
            return std::nullopt;
        for (char c : step)
            if (!isNameChar(c))
                return std::nullopt;
        // Steps are views into path, so the caller's string must outlive them.
        steps.push_back(step);
        from = end + 1;
    }
    return steps;
}

// An unprefixed name in XPath 1.0 means an element in no namespace, so one with a namespace is
// turned away here too.
bool isElementNamed(xmlNodePtr node, std::string_view name)
{
    if (node->type != XML_ELEMENT_NODE || node->ns)
        return false;
    auto* n = reinterpret_cast<const char*>(node->name);
    return std::string_view(n) == name;
}

// steps must hold at least one name: simpleSteps gives no empty list, and siblingColumns asks for
// two names before it drops the last. Each round replaces the current elements with their matching
// children, parent by parent, which keeps document order.
std::vector<xmlNodePtr> walk(xmlDoc* doc, const std::vector<std::string_view>& steps)
{
    std::vector<xmlNodePtr> current;
    xmlNodePtr root = xml()->DocGetRootElement(doc);
    if (root && isElementNamed(root, steps[0]))
        current.push_back(root);
    for (std::size_t i = 1; i < steps.size() && !current.empty(); ++i) {
        std::vector<xmlNodePtr> next;
        for (xmlNodePtr parent : current)
            for (xmlNodePtr child = parent->children; child; child = child->next)
                if (isElementNamed(child, steps[i]))
                    next.push_back(child);
        current.swap(next);
    }
    return current;
}

// Owns the context and the result of one evaluation. Without a document, or with an expression
// that fails, object stays null and count() is 0.
struct XPathResult {
    xmlXPathContextPtr context = nullptr;
    xmlXPathObjectPtr object = nullptr;

    XPathResult(xmlDoc* doc, const std::string& path)
    {
        if (!doc)
            return;
        context = xml()->XPathNewContext(doc);
        if (!context)
            return;
        // A path that does not compile gives nothing, without a line on stderr.
        xmlStructuredErrorFunc previous = (*xml()->StructuredError());
        // The handler is a libxml2 setting shared with other code on the thread, so both halves
        // are kept and put back after the evaluation.
        void* previousContext = (*xml()->StructuredErrorContext());
        xml()->SetStructuredErrorFunc(nullptr, ignoreError);
        object = xml()->XPathEvalExpression(reinterpret_cast<const xmlChar*>(path.c_str()), context);
        xml()->SetStructuredErrorFunc(previousContext, previous);
    }
    ~XPathResult()
    {
        if (object)
            xml()->XPathFreeObject(object);
        if (context)
            xml()->XPathFreeContext(context);
    }
    // A copy would free both pointers a second time.
    XPathResult(const XPathResult&) = delete;
    XPathResult& operator=(const XPathResult&) = delete;

    int count() const { return object && object->type == XPATH_NODESET && object->nodesetval ? object->nodesetval->nodeNr : 0; }
    // Does no check of its own: i must be below count(), which also makes sure that there is a
    // node set.
    xmlNodePtr node(int i) const { return object->nodesetval->nodeTab[i]; }
};

}

// Frees the tree with all its nodes, so no node pointer may be kept longer than the document.
void AnswerDocument::DocFree::operator()(xmlDoc* doc) const
{
    xml()->FreeDoc(doc);
}

AnswerDocument::AnswerDocument(xmlDoc* doc)
    : m_doc(doc)
{
}

AnswerDocument::AnswerDocument(AnswerDocument&&) noexcept = default;
AnswerDocument& AnswerDocument::operator=(AnswerDocument&&) noexcept = default;
AnswerDocument::~AnswerDocument() = default;

AnswerDocument AnswerDocument::parse(const std::optional<std::vector<std::uint8_t>>& body)
{
    // A missing body and an empty one end alike, as a document without a tree.
    if (!body)
        return AnswerDocument(nullptr);
    return parse(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
}

AnswerDocument AnswerDocument::parse(std::string_view bytes)
{
    if (bytes.empty())
        return AnswerDocument(nullptr);
    // Judged before the parser sees a byte, so an oversized answer costs no memory for a tree.
    if (bytes.size() > MaxBytes) {
        platform::Log::debug("answer refused: " + std::to_string(bytes.size()) + " bytes");
        return AnswerDocument(nullptr);
    }
    // Has to come before initLibxml and the parser, which call through this pointer.
    if (!xml()) {
        platform::Log::error("answer not read: " + platform::xmlUnavailable());
        return AnswerDocument(nullptr);
    }
    initLibxml();
    xmlParserCtxtPtr ctxt = ReusedParser::forThisThread();
    if (!ctxt)
        return AnswerDocument(nullptr);
    ParseGuard guard;
    ctxt->_private = &guard;
    // No XML_PARSE_NOENT (entities stay unexpanded), no DTD loading, no network, and
    // libxml2's own limits on depth and text size (no XML_PARSE_HUGE). A document that is not
    // well-formed gives none.
    xmlDoc* doc = xml()->CtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The context outlives this call but guard does not, so the pointer must not stay behind.
    ctxt->_private = nullptr;
    bool ok = doc && !guard.refused && xml()->DocGetRootElement(doc);
    // A refused answer can still have a tree, which belongs to this function until it is handed
    // over, so it is freed here.
    if (!ok) {
        if (guard.refused)
            platform::Log::debug("answer refused: it declares a document type");
        if (doc)
            xml()->FreeDoc(doc);
        return AnswerDocument(nullptr);
    }
    return AnswerDocument(doc);
}

// Gives the text of the first match in document order. No match and an empty element both give an
// empty string.
std::string AnswerDocument::value(const std::string& path) const
{
    if (!m_doc)
        return {};
    if (auto steps = simpleSteps(path)) {
        auto nodes = walk(m_doc.get(), *steps);
        return nodes.empty() ? std::string() : contentOf(nodes.front());
    }
    XPathResult result(m_doc.get(), path);
    if (!result.object)
        return {};
    // An expression may yield a number, text or boolean instead of nodes: count(//Row) over three
    // rows gives "3".
    if (result.object->type != XPATH_NODESET) {
        xmlChar* s = xml()->XPathCastToString(result.object);
        std::string text = s ? reinterpret_cast<const char*>(s) : "";
        (*xml()->Free)(s);
        return text;
    }
    return result.count() ? contentOf(result.node(0)) : std::string();
}

// Keeps an entry for each match, empty texts included. Unlike value, it gives an empty list for an
// expression that yields no nodes.
std::vector<std::string> AnswerDocument::values(const std::string& path) const
{
    std::vector<std::string> list;
    if (!m_doc)
        return list;
    if (auto steps = simpleSteps(path)) {
        auto nodes = walk(m_doc.get(), *steps);
        list.reserve(nodes.size());
        for (xmlNodePtr node : nodes)
            list.push_back(contentOf(node));
        return list;
    }
    XPathResult result(m_doc.get(), path);
    int n = result.count();
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.push_back(contentOf(result.node(i)));
    return list;
}

// Fields of one record kind ("/Response/Feeding/RecordID", "/Response/Feeding/Date", ...)
// share every step but the last: their parents are found once and each parent's children
// are read in one pass, filling every field's list in document order, as separate reads would.
static std::optional<std::vector<std::vector<std::string>>> siblingColumns(xmlDoc* doc, const std::vector<std::string>& paths)
{
    std::vector<std::vector<std::string_view>> steps;
    for (auto& path : paths) {
        auto s = simpleSteps(path);
        // A one-step path names the root, which has no parent element to walk from; columns then
        // reads each path by itself.
        if (!s || s->size() < 2)
            return std::nullopt;
        steps.push_back(std::move(*s));
    }
    std::vector<std::string_view> parentSteps(steps.front().begin(), steps.front().end() - 1);
    // The four-iterator form compares lengths too, so /Response/Date is not grouped with
    // /Response/Feeding/Date.
    for (auto& s : steps)
        if (!std::equal(parentSteps.begin(), parentSteps.end(), s.begin(), s.end() - 1))
            return std::nullopt;

    std::vector<std::vector<std::string>> lists(paths.size());
    for (xmlNodePtr parent : walk(doc, parentSteps)) {
        for (xmlNodePtr child = parent->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE || child->ns)
                continue;
            std::string_view name(reinterpret_cast<const char*>(child->name));
            // Runs on after a match, so a path that is asked for twice fills both of its lists.
            for (std::size_t f = 0; f < steps.size(); ++f)
                if (steps[f].back() == name)
                    lists[f].push_back(contentOf(child));
        }
    }
    return lists;
}

std::vector<std::vector<std::string>> AnswerDocument::columns(const std::vector<std::string>& paths) const
{
    std::vector<std::vector<std::string>> lists;
    // The first list is read below, so there has to be one.
    if (paths.empty())
        return lists;
    if (auto grouped = m_doc ? siblingColumns(m_doc.get(), paths) : std::nullopt) {
        lists = std::move(*grouped);
    } else {
        lists.reserve(paths.size());
        for (auto& path : paths)
            lists.push_back(values(path));
    }
    // The first path sets the number of rows. With lists of 3, 2 and 4 entries, the second gains
    // an empty string at its end and the third loses its last entry. records relies on these equal
    // lengths when it indexes the lists.
    std::size_t count = lists.front().size();
    for (auto& list : lists)
        list.resize(count);
    return lists;
}

// Gives one inner list per matched node, empty if the node has no child elements, so positions
// follow the matches. Child names come without their prefix, and elements in a namespace are
// included, unlike in walk.
std::vector<std::vector<std::pair<std::string, std::string>>> AnswerDocument::childElements(const std::string& path) const
{
    XPathResult result(m_doc.get(), path);
    std::vector<std::vector<std::pair<std::string, std::string>>> nodes(static_cast<std::size_t>(result.count()));
    for (int i = 0; i < result.count(); ++i) {
        for (xmlNodePtr child = result.node(i)->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                nodes[i].emplace_back(reinterpret_cast<const char*>(child->name), contentOf(child));
    }
    return nodes;
}

// Turns lists per field into rows per record: two paths over three records give three rows of two
// texts, in the order of paths.
std::vector<std::vector<std::string>> AnswerDocument::records(const std::vector<std::string>& paths) const
{
    auto lists = columns(paths);
    std::vector<std::vector<std::string>> rows;
    if (lists.empty())
        return rows;
    rows.resize(lists.front().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].reserve(lists.size());
        // Each text is needed once, so it is moved out of its column instead of copied.
        for (auto& list : lists)
            rows[i].push_back(std::move(list[i]));
    }
    return rows;
}

// Reads the first child of the root named Result, whatever the root is called and whatever the
// namespace. Having none gives 0, the same as a Result whose text is no number.
int AnswerDocument::dataServerCode() const
{
    xmlNodePtr root = m_doc ? xml()->DocGetRootElement(m_doc.get()) : nullptr;
    if (!root)
        return 0;
    for (xmlNodePtr child = root->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xml()->StrEqual(child->name, BAD_CAST "Result"))
            return readInteger(contentOf(child));
    return 0;
}

// Takes the code from the root's first attribute, whatever its name, so the order of attributes in
// the answer matters.
int AnswerDocument::accountServerCode() const
{
    xmlNodePtr root = m_doc ? xml()->DocGetRootElement(m_doc.get()) : nullptr;
    if (!root || !root->properties)
        return 0;
    // An attribute begins with the same fields as a node, so the cast holds; contentOf sees that
    // it is no element and lets libxml2 collect its value.
    return readInteger(contentOf(reinterpret_cast<xmlNodePtr>(root->properties)));
}

// Skips white space, takes one optional sign and stops at the first character that is no digit: "
// -12px" gives -12, "abc" gives 0. Values beyond int end at its nearest limit.
int AnswerDocument::readInteger(std::string_view text)
{
    std::size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after every digit keeps the next product near 21 billion, so a long run of
        // digits cannot overflow. The cap is 2147483648, one above INT_MAX, so that "-2147483648"
        // comes out exactly; without the minus sign it is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
