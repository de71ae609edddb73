// Conditions of the scene scripts: operand names combined with "and", "or",
// "not" and parentheses. ExpressionParser turns such a text into a tree of
// Expression nodes; it does not evaluate anything (the scene engine owns the
// meaning of the operand names and walks the tree itself).
//
// Node shapes:
//   leaf    - no children; the token is the operand text, lower-cased
//   unary   - right child only; the token is "not"
//   binary  - both children; the token is "and" or "or" as written
#ifndef KEL_EXPRESSION_H
#define KEL_EXPRESSION_H

#include "kel/list_impl.h"
#include "kel/str.h"

namespace KEL {

class Expression {
public:
    // A leaf.
    explicit Expression(char const* psToken);
    // A unary node; the operand goes in the right slot.
    Expression(char const* psToken, Expression* pOperand);
    // Any node; missing children are null. The node owns its children.
    Expression(Expression* pLeft, char const* psToken, Expression* pRight);
    // Destroys both subtrees.
    virtual ~Expression();

    // Text form: "<a>" for a leaf, "[not <a>]" for a unary node,
    // "[<a> and <b>]" for a binary one; a node with a left child only prints
    // as a leaf.
    String toString() const;

    Expression* m_pLeft;  // null for a leaf and a unary node
    Expression* m_pRight; // the operand of a unary node; null for a leaf
    String m_sToken;      // operator word, or the operand text of a leaf

private:
    Expression(Expression const&) = delete;
    Expression& operator=(Expression const&) = delete;
};

class ExpressionParser {
public:
    ExpressionParser();
    virtual ~ExpressionParser();

    // The root of the tree, owned by the caller; null when the text is not a
    // condition, with the reason in getError().
    Expression* parse(char const* psText);
    // Error text of the last parse: the exception's message followed by
    // " [file:line]" and a line end; empty after a parse that succeeded.
    char const* getError() const { return m_sError; }

    // Splits a text at blanks; '(' and ')' are tokens of their own. Tokens
    // made only of white space are dropped.
    List<String> tokenize(char const* psText);
    // The parse proper; catches every KEL::Exception. Tokens left over when
    // the expression ends are ignored.
    Expression* parseTokens(List<String> const& lTokens);

    // True when the operator on top of the stack is exactly "not" or "and";
    // the incoming operator is not looked at.
    static bool hasPrecedence(String sIncoming, String sTop);

    // Limits that keep the recursion of the parse and of the finished tree
    // bounded: the deepest nesting of parentheses and "not", and the number
    // of operators (and so of inner nodes) in one condition.
    enum { MAX_NESTING = 256, MAX_OPERATORS = 1024 };

private:
    ExpressionParser(ExpressionParser const&) = delete;
    ExpressionParser& operator=(ExpressionParser const&) = delete;

    // The steps of the parse; they report failure by throwing.
    void parseExpression();
    void parseOperand();
    void pushOperator(char const* psOperator);
    void reduce();
    void expect(char const* psToken);

    static bool contains(List<String> const& lWords, String const& sWord);

    String m_sError;
    List<String> m_lTokens;           // tokens not yet consumed, next at the head
    List<String> m_lOperators;        // operator stack, top at the head
    List<Expression*> m_lOperands;    // finished subtrees, top at the head
    List<String> m_lBinaryOperators;  // "or", "and"
    List<String> m_lUnaryOperators;   // "not"
    int32_t m_nNesting;               // current depth of parseOperand
    int32_t m_nOperatorCount;         // operators pushed in this parse
};

} // namespace KEL

#endif // KEL_EXPRESSION_H
