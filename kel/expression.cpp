// Conditions: the expression tree and its parser; see expression.h.
#include "kel/expression.h"

#include "kel/callstack.h"
#include "kel/error.h"

namespace KEL {

namespace {

char const* const OPERATOR_MARK = "$$$";

} // namespace

// ---------------------------------------------------------------------------
// Expression

Expression::Expression(char const* psToken) : m_pLeft(nullptr), m_pRight(nullptr), m_sToken(psToken)
{
}

Expression::Expression(char const* psToken, Expression* pOperand)
    : m_pLeft(nullptr), m_pRight(pOperand), m_sToken(psToken)
{
}

Expression::Expression(Expression* pLeft, char const* psToken, Expression* pRight)
    : m_pLeft(pLeft), m_pRight(pRight), m_sToken(psToken)
{
}

Expression::~Expression()
{
    delete m_pLeft;
    delete m_pRight;
    m_pLeft = nullptr;
    m_pRight = nullptr;
}

String Expression::toString() const
{
    KEL_FUNC();
    if (m_pRight == nullptr)
        return String("<") + m_sToken + ">";
    if (m_pLeft == nullptr)
        return String("[") + m_sToken + " " + m_pRight->toString() + "]";
    return String("[") + m_pLeft->toString() + " " + m_sToken + " " + m_pRight->toString() + "]";
}

// ---------------------------------------------------------------------------
// ExpressionParser

ExpressionParser::ExpressionParser() : m_nNesting(0), m_nOperatorCount(0)
{
    KEL_FUNC();
    m_lBinaryOperators.addTail("or");
    m_lBinaryOperators.addTail("and");
    m_lUnaryOperators.addTail("not");
}

ExpressionParser::~ExpressionParser()
{
    // A root handed out belongs to the caller; the trees of a failed parse
    // were destroyed when it failed.
}

bool ExpressionParser::contains(List<String> const& lWords, String const& sWord)
{
    KEL_FUNC();
    int nCount = lWords.getLength();
    for (int i = 0; i < nCount; ++i) {
        if (lWords[i] == sWord)
            return true;
    }
    return false;
}

bool ExpressionParser::hasPrecedence(String, String sTop)
{
    // Only the stored top is compared, byte for byte: "AND" never reduces
    // early, so what follows it groups to the right.
    return sTop == "not" || sTop == "and";
}

Expression* ExpressionParser::parse(char const* psText)
{
    KEL_FUNC();
    return parseTokens(tokenize(psText));
}

List<String> ExpressionParser::tokenize(char const* psText)
{
    KEL_FUNC();
    List<String> lTokens;
    if (psText == nullptr)
        return lTokens;
    // Only blanks separate tokens; tabs and line ends stay inside a token,
    // and a token made only of them is dropped by the trim test.
    char const* pStart = psText;
    char const* p = psText;
    for (;; ++p) {
        char c = *p;
        if (c == 0 || c == ' ' || c == '(' || c == ')') {
            String sCurrent(pStart, (int)(p - pStart));
            if (sCurrent.trim().getLength() != 0)
                lTokens.addTail(sCurrent);
            if (c == '(' || c == ')')
                lTokens.addTail(String(c));
            if (c == 0)
                break;
            pStart = p + 1;
        }
    }
    return lTokens;
}

Expression* ExpressionParser::parseTokens(List<String> const& lTokens)
{
    KEL_FUNC();
    m_sError = "";
    m_lTokens = lTokens;
    m_lOperators.removeAll();
    // The root of the last good parse belongs to its caller: forget it.
    m_lOperands.removeAll();
    m_nNesting = 0;
    m_nOperatorCount = 0;
    m_lOperators.addHead(OPERATOR_MARK);
    try {
        parseExpression();
        KEL_ASSERT(!m_lOperands.isEmpty());
        return m_lOperands.getAt(0);
    } catch (Exception& e) {
        m_sError = String::format("%s [%s:%d]\n", e.getMessage(), e.getFile(), e.getLine());
        // Nothing on the operand stack has been handed out.
        m_lOperands.deleteAll();
        return nullptr;
    }
}

void ExpressionParser::parseExpression()
{
    KEL_FUNC();
    parseOperand();
    while (!m_lTokens.isEmpty() && contains(m_lBinaryOperators, m_lTokens[0].toLower())) {
        String sOperator = m_lTokens.remove(0);
        pushOperator(sOperator);
        parseOperand();
    }
    for (;;) {
        KEL_ASSERT(!m_lOperators.isEmpty());
        if (m_lOperators[0] == OPERATOR_MARK)
            break;
        reduce();
    }
}

void ExpressionParser::parseOperand()
{
    KEL_FUNC();
    // Keeps the depth count right while an exception unwinds.
    struct NestingGuard {
        int32_t& m_nDepth;
        explicit NestingGuard(int32_t& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
        ~NestingGuard() { --m_nDepth; }
    } guard(m_nNesting);

    KEL_ASSERT(!m_lTokens.isEmpty());
    if (m_nNesting > MAX_NESTING)
        KEL_THROW(FatalErrorException,
                  String::format("ExpressionParser::parseOperand : nesting deeper than %d", MAX_NESTING));
    String sToken = m_lTokens.remove(0).toLower();
    if (sToken == "(") {
        m_lOperators.addHead(OPERATOR_MARK);
        parseExpression();
        expect(")");
        KEL_ASSERT(!m_lOperators.isEmpty());
        m_lOperators.remove(0);
    } else if (contains(m_lUnaryOperators, sToken)) {
        pushOperator(sToken);
        parseOperand();
    } else {
        // Anything else is an operand, ")", "and" and "or" included.
        m_lOperands.addHead(new Expression(nullptr, sToken, nullptr));
    }
}

void ExpressionParser::pushOperator(char const* psOperator)
{
    KEL_FUNC();
    if (++m_nOperatorCount > MAX_OPERATORS)
        KEL_THROW(FatalErrorException,
                  String::format("ExpressionParser::pushOperator : more than %d operators", MAX_OPERATORS));
    // A pending "not" or "and" is closed before any operator is pushed,
    // even when its right operand has not been read yet.
    while (!m_lOperators.isEmpty() && hasPrecedence(psOperator, m_lOperators[0]))
        reduce();
    m_lOperators.addHead(psOperator);
}

void ExpressionParser::reduce()
{
    KEL_FUNC();
    KEL_ASSERT(!m_lOperators.isEmpty());
    String sOperator = m_lOperators[0];
    if (contains(m_lBinaryOperators, sOperator.toLower())) {
        KEL_ASSERT(!m_lOperands.isEmpty());
        Expression* pRight = m_lOperands.remove(0);
        if (m_lOperands.isEmpty()) {
            // Back on the stack, so that the failed parse destroys it.
            m_lOperands.addHead(pRight);
            KEL_THROW(AssertFailException, "Assertion failed : !m_lOperands.isEmpty()");
        }
        Expression* pLeft = m_lOperands.remove(0);
        m_lOperators.remove(0);
        m_lOperands.addHead(new Expression(pLeft, sOperator, pRight));
    } else {
        KEL_ASSERT(!m_lOperands.isEmpty());
        m_lOperators.remove(0);
        Expression* pOperand = m_lOperands.remove(0);
        m_lOperands.addHead(new Expression(nullptr, sOperator, pOperand));
    }
}

void ExpressionParser::expect(char const* psToken)
{
    KEL_FUNC();
    // With no token left the list raises its index error.
    String sNext = m_lTokens.getAt(0);
    if (sNext != psToken)
        KEL_THROW(FatalErrorException,
                  String::format("Expected '%s', got '%s'", psToken, (char const*)sNext));
    m_lTokens.remove(0);
}

} // namespace KEL
