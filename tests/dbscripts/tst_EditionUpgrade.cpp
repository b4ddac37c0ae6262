/*
 * Opens Firebird store databases through Taguarde with a program key and checks the upgrade that
 * such an open starts. initTestCase builds two databases from one schema: m_store keeps the state
 * before the upgrade, m_upgraded is upgraded once and then given BaseRows. Cases that change data
 * work on a DatabaseCopy of one of them, so they do not affect each other. openAs sets off the
 * upgrade on the window's connection, and the copy reads the outcome through TempFirebirdDatabase.
 * The redefined triggers and procedures are tested row by row, with the rows grouped by area in
 * five functions.
 */
#include "FixtureStart.h"
#include "EditionStoreSchema.h"
#include "TempFirebirdDatabase.h"
#include "TestInstallation.h"
#include "uAguarde.h"

#include "ibx/IbError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using fixtures::TempFirebirdDatabase;

namespace {

// The program key that makes an open run the upgrade; keysThatRunNothing tries others that must
// not.
const QString EditionKey = QStringLiteral("MORVELMATRIZ");

// A database file copied into a temporary directory of its own, so every case
// starts from the same state without building the schema again.
class DatabaseCopy
{
public:
    // The path is taken from m_dir in the initializer list, so m_dir has to stay declared before
    // m_path. The file is copied byte for byte, which gives a sound database only while nobody is
    // writing to the source.
    explicit DatabaseCopy(const QString &source) : m_path(m_dir.filePath(QStringLiteral("copy.fdb")))
    {
        // Ends the whole run, because a case without its copy would only report misleading
        // database errors.
        if (!QFile::copy(source, m_path))
            qFatal("Cannot copy %s", qPrintable(source));
    }

    const QString &path() const { return m_path; }
    void execute(const QStringList &statements) const { TempFirebirdDatabase::execute(m_path, statements); }
    QList<QStringList> rows(const QString &select) const { return TempFirebirdDatabase::rows(m_path, select); }
    // First column of the first row, or a null string when the select finds no row, so comparing
    // with "0" also fails on an empty result.
    QString value(const QString &select) const
    {
        const QList<QStringList> all = rows(select);
        return all.isEmpty() ? QString() : all.first().value(0);
    }
    // Firebird stores unquoted names in upper case and the names go into the select as they stand,
    // so callers have to pass upper case. COUNT gives a row in either case, hence the comparison
    // with "0".
    bool hasColumn(const QString &table, const QString &column) const
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1'"
                                    " AND RDB$FIELD_NAME = '%2'")
                         .arg(table, column))
               != QLatin1String("0");
    }

private:
    // Removes the directory with the copy when the object dies. The cases declare the copy before
    // the window, so when a failed check returns early the window and its connection go first.
    QTemporaryDir m_dir;
    QString m_path;
};

// The message of what the call raised; empty when it raised nothing.
template<typename Call>
QString errorOf(Call call)
{
    // Only platform::Error becomes text; other exceptions pass on to the caller.
    try {
        call();
    } catch (const platform::Error &e) {
        // An error without a message must not look like success, which is what an empty result
        // stands for.
        return e.message().isEmpty() ? QStringLiteral("(error without text)") : e.message();
    }
    return {};
}

// Opens the database on the wait window's local connection with the program
// key set, as the script run opens each database. Gives the open's error.
QString openAs(Taguarde &window, const QString &path, const QString &key)
{
    // Name and key have to be set before open(), because the upgrade runs inside it. An error of
    // an upgrade statement therefore comes back the same way as a failed connection, and the
    // database may be connected although an error is returned, as failingBatch checks.
    window.IBDatabase1.setDatabaseName(path);
    window.setScriptProgram(key);
    return errorOf([&] { window.IBDatabase1.open(); });
}

// What the upgraded definitions need to find in the store's tables.
const QStringList BaseRows = {
    QStringLiteral("INSERT INTO PRAZO (CODIGO) VALUES (1)"),
    QStringLiteral("INSERT INTO FORNECEDORES (CODIGO) VALUES (1)"),
    QStringLiteral("INSERT INTO VENDEDORES (CODIGO, COD_USR, COD_FORN) VALUES (1, 10, 1)"),
    QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')"),
    QStringLiteral("INSERT INTO DIAS_PRAZO (COD_PRZ, NUMERO, DIA, QUANT) VALUES (1, 1, 30, 1)"),
    QStringLiteral("INSERT INTO AGENTE (GCS) VALUES ('S')"),
    QStringLiteral("INSERT INTO CLIENTES (CODIGO, BLOQUEADO, ENVIADO, VALOR_CRED) VALUES (1, 'N', 'S', 0)"),
};

// The reason the block writes into MOTIVO, compared letter for letter.
const QString Blocked = QStringLiteral("AUTOMATICO: CHQ.DEVOLVIDO DA EMPRESA OU ALGUM DE SEUS SOCIOS.");

QString countOf(const QString &table)
{
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
}

// The rows of upgradedDefinitions, by area: set-up statements, the action,
// the exception it must raise (none when empty), a check and its rows.

// Returned cheques and the customer block.
void chequeRows()
{
    // The bank movement must take over both values: CONTA 3, and NUMERO as text with its leading
    // zeros.
    const QString cheque =
        QStringLiteral("INSERT INTO CHEQUES (ID_CHEQUE, CONTA, NUMERO, TRANSF) VALUES (7, 3, '000123', 'N')");
    // The bookings carry NUMERO 55 as their reference and VALOR 80 as their amount. Customer 1
    // comes from BaseRows.
    const QString returned =
        QStringLiteral("INSERT INTO CHEQUE_DEV (NUMERO, ID_CHEQUE, COD_CLI, DATA_DEV, DATA_REG, VALOR, OLD_TRANSF)"
                       " VALUES (55, 7, 1, '2011-03-25', '2011-03-26', 80, 'N')");
    const QString customer = QStringLiteral("SELECT BLOQUEADO, MOTIVO, ENVIADO FROM CLIENTES WHERE CODIGO = 1");
    QTest::newRow("returned cheque blocks the customer, ENVIADO kept")
        << QStringList{cheque} << returned << QString() << customer << QList<QStringList>{{"S", Blocked, "S"}};
    // Paid on to a supplier: the return books a payable back to him.
    const QStringList paidOn = {cheque, "INSERT INTO CHEQUES_TRANSF (ID_CHEQUE, ID_PAG) VALUES (7, 4)",
                                "INSERT INTO PAGAMENTOS_FORN (ID_PAG, COD_FORN) VALUES (4, 1)"};
    // One row gathers all that the single insert sets off. The last text reads CLASS 35, supplier
    // 1, NUM_TIT 55, the description and cost-centre code 1. A subselect used as a value fails on
    // more than one row, so a movement or payable booked twice shows as well.
    QTest::newRow("returned cheque bookings")
        << paidOn << returned << QString()
        << "SELECT (SELECT TRANSF FROM CHEQUES), (SELECT DEV FROM CHEQUES_TRANSF),"
           " (SELECT COUNT(*) FROM VENC_VENDAS WHERE NUMERO = 55 AND TIPO = 6 AND ID = 1 AND VALOR = 80),"
           " (SELECT CONTA || '/' || CHQ_DEV || '/' || TIPO_MOV || '/' || NUM_DOC FROM MOV_BANCARIA),"
           " (SELECT F.CLASS || '/' || F.COD_FORN || '/' || F.NUM_TIT || '/' || F.DESCRICAO || '/' || C.CODIGO"
           "  FROM VENC_FATURAS F JOIN CENTRO_CT_PG C ON C.ID = F.ID WHERE F.TIPO = 3)"
           " FROM RDB$DATABASE"
        << QList<QStringList>{{"D", "T", "1", "3/55/CD/000123", "35/1/55/CHEQUE DEVOLVIDO/1"}};
    // Count and largest value are read together: 1/90 is a single booking with the new amount.
    // 2/90 would mean that the old 80 is still there, 1/80 that the booking did not follow the
    // change.
    QTest::newRow("returned cheque changed: bookings replaced")
        << paidOn + QStringList{returned} << "UPDATE CHEQUE_DEV SET VALOR = 90" << QString()
        << "SELECT (SELECT COUNT(*) || '/' || CAST(MAX(VALOR) AS INTEGER) FROM VENC_VENDAS WHERE TIPO = 6),"
           " (SELECT COUNT(*) || '/' || CAST(MAX(VALOR) AS INTEGER) FROM VENC_FATURAS WHERE TIPO = 3),"
           " (SELECT COUNT(*) || '/' || CAST(MAX(VALOR_DEB) AS INTEGER) FROM MOV_BANCARIA) FROM RDB$DATABASE"
        << QList<QStringList>{{"1/90", "1/90", "1/90"}};
    // The three counts are added up, so 0 means that none of the tables kept a row. CLIENTES needs
    // no WHERE, since BaseRows holds one customer.
    QTest::newRow("returned cheque deleted: bookings undone, customer unblocked")
        << paidOn + QStringList{returned} << "DELETE FROM CHEQUE_DEV" << QString()
        << "SELECT (SELECT TRANSF FROM CHEQUES), (SELECT DEV FROM CHEQUES_TRANSF),"
           " (SELECT COUNT(*) FROM VENC_VENDAS) + (SELECT COUNT(*) FROM VENC_FATURAS)"
           " + (SELECT COUNT(*) FROM MOV_BANCARIA), (SELECT BLOQUEADO FROM CLIENTES) FROM RDB$DATABASE"
        << QList<QStringList>{{"N", QString(), "0", "N"}};
    // No payable written (no term rows): no cost-centre row, above all none
    // that takes the payment's ID_PAG for a payable's ID.
    const QString noTerms = QStringLiteral("DELETE FROM DIAS_PRAZO");
    const QString costCentres = QStringLiteral("SELECT ID, CODIGO FROM CENTRO_CT_PG ORDER BY ID");
    // BaseRows has a single DIAS_PRAZO row, so the delete leaves the payable loop nothing to go
    // through. A cost-centre row with ID 4 would have come from ID_PAG.
    QTest::newRow("returned cheque without a payable")
        << paidOn + QStringList{noTerms} << returned << QString() << costCentres << QList<QStringList>{};
    // The terms go only after the insert, which has already written payable 1 with its cost
    // centre. The update finds no terms, so the one row expected is that earlier one.
    QTest::newRow("returned cheque changed without a payable")
        << paidOn + QStringList{returned, noTerms} << "UPDATE CHEQUE_DEV SET VALOR = 90" << QString() << costCentres
        << QList<QStringList>{{"1", "1"}};
    // The cheque itself is missing: its account and number are null, not
    // what the payable loop left behind.
    const QStringList chequeMissing = {"INSERT INTO CHEQUES_TRANSF (ID_CHEQUE, ID_PAG) VALUES (7, 4)",
                                       "INSERT INTO PAGAMENTOS_FORN (ID_PAG, COD_FORN) VALUES (4, 1)"};
    const QString movement = QStringLiteral("SELECT CONTA, CHQ_DEV, NUM_DOC FROM MOV_BANCARIA");
    // The movement is still expected, tied to the return by CHQ_DEV 55.
    QTest::newRow("returned cheque missing from CHEQUES")
        << chequeMissing << returned << QString() << movement << QList<QStringList>{{QString(), "55", QString()}};
    QTest::newRow("returned cheque missing from CHEQUES, changed")
        << chequeMissing + QStringList{returned} << "UPDATE CHEQUE_DEV SET VALOR = 90" << QString() << movement
        << QList<QStringList>{{QString(), "55", QString()}};
    // The stored reason shares only its AUTOMATICO prefix with the text in Blocked. No returned
    // cheque is on file here, so the procedure lifts the block and empties MOTIVO.
    QTest::newRow("automatic block lifted, ENVIADO kept")
        << QStringList{"UPDATE CLIENTES SET BLOQUEADO = 'S', MOTIVO = 'AUTOMATICO: ANTES' WHERE CODIGO = 1"}
        << "EXECUTE PROCEDURE BLOQUEIA_CLIENTE 1" << QString() << customer
        << QList<QStringList>{{"N", QString(), "S"}};
}

// Entries of yarn and trimmings: sums, invoices, payables.
void entryRows()
{
    // T_SOMA makes SOMA_ENTRADA selectable: SUSPEND hands its output values out as one row, which
    // rows() can read.
    const QStringList sums = {
        "CREATE PROCEDURE T_SOMA (NUM INTEGER) RETURNS (QTD INTEGER, PESO NUMERIC(15,3), TOTAL NUMERIC(15,2),"
        " PESO_BX NUMERIC(15,3)) AS BEGIN EXECUTE PROCEDURE SOMA_ENTRADA :NUM"
        " RETURNING_VALUES :QTD, :PESO, :TOTAL, :PESO_BX; SUSPEND; END",
    };
    // Scaling to integers keeps the comparison free of how decimals are written: a weight of 2.5
    // reads 2500, a total of 10.00 reads 1000.
    const QString sumsCheck = QStringLiteral("SELECT QTD, CAST(PESO * 1000 AS INTEGER), CAST(TOTAL * 100 AS INTEGER),"
                                             " CAST(PESO_BX * 1000 AS INTEGER) FROM T_SOMA(9)");
    // Count, weight and total become 0, but PESO_BX stays null, which whoever calculates with it
    // has to expect.
    QTest::newRow("entry without boxes sums to 0")
        << sums << QString() << QString() << sumsCheck << QList<QStringList>{{"0", "0", "0", QString()}};
    // Box 1 alone gives a count of 1, a weight of 2.5 and a total of 2.5 * 4 = 10. Box 9000000
    // would add 100 to both weight and total. The 1.5 comes from the BAIXA_PED_COMPR_FIO row.
    QTest::newRow("entry sums leave out boxes from 9000000")
        << sums + QStringList{"INSERT INTO CAIXAS (ENTRADA, NUM_CAIXA, PESO_ORIGINAL, PRECO) VALUES (9, 1, 2.5, 4)",
                              "INSERT INTO CAIXAS (ENTRADA, NUM_CAIXA, PESO_ORIGINAL, PRECO)"
                              " VALUES (9, 9000000, 100, 1)",
                              "INSERT INTO BAIXA_PED_COMPR_FIO (ENTRADA, QUANT) VALUES (9, 1.5)"}
        << QString() << QString() << sumsCheck << QList<QStringList>{{"1", "2500", "1000", "1500"}};

    // Seller, supplier and term 1 are all in BaseRows, so a refusal can only come from the
    // repeated invoice. GERA 'S' asks for payables.
    const QString invoice = QStringLiteral("INSERT INTO %1 (NUMERO_NF, DATA, COD_FUNC, GERA, COD_FORN, PRAZO)"
                                           " VALUES (321, '%2', 1, 'S', 1, 1)");
    // The two tables keep different rules for number 321 of the same supplier: AVIAMENT_ENTR
    // refuses it even on another date, ENTRADA takes it then and refuses it only on the same date.
    // One shared check would break one of these three rows.
    QTest::newRow("trimming invoice again on another date refused")
        << QStringList{invoice.arg("AVIAMENT_ENTR", "2011-03-01")} << invoice.arg("AVIAMENT_ENTR", "2011-03-02")
        << "JA_EXISTE_NF" << countOf("AVIAMENT_ENTR") << QList<QStringList>{{"1"}};
    // The insert gives no NUMERO, so 1 and 2 also show that entries are numbered in turn.
    QTest::newRow("entry invoice again on another date taken")
        << QStringList{invoice.arg("ENTRADA", "2011-03-01")} << invoice.arg("ENTRADA", "2011-03-02") << QString()
        << "SELECT NUMERO FROM ENTRADA ORDER BY NUMERO" << QList<QStringList>{{"1"}, {"2"}};
    QTest::newRow("entry invoice again on the same date refused")
        << QStringList{invoice.arg("ENTRADA", "2011-03-01")} << invoice.arg("ENTRADA", "2011-03-01")
        << "JA_EXISTE_NF" << countOf("ENTRADA") << QList<QStringList>{{"1"}};
    QTest::newRow("entry without a seller refused")
        << QStringList{} << "INSERT INTO ENTRADA (NUMERO_NF, DATA, COD_FUNC) VALUES (1, '2011-03-01', 8)"
        << "DEF_USER" << countOf("ENTRADA") << QList<QStringList>{{"0"}};

    // The box is stored before its entry, which then gets number 1 and takes its total from it:
    // weight 10 times the price, so 0 for a price of 0 and 25.00 for 2.5.
    const QString freeBox =
        QStringLiteral("INSERT INTO CAIXAS (ENTRADA, NUM_CAIXA, PESO_ORIGINAL, PRECO) VALUES (1, 1, 10, %1)");
    // SUM over no rows is null, which tells "no payable" (0, null) from "one payable of 0" (1, 0).
    const QString payables =
        QStringLiteral("SELECT COUNT(*), CAST(SUM(VALOR) * 100 AS INTEGER) FROM VENC_FATURAS WHERE TIPO = 10");
    QTest::newRow("entry insert with a total of 0 writes no payable")
        << QStringList{freeBox.arg("0")} << invoice.arg("ENTRADA", "2011-03-01") << QString() << payables
        << QList<QStringList>{{"0", QString()}};
    // Unlike the insert, the update does not leave out a total of 0. Setting PRAZO to the value it
    // already has is enough to write the payable.
    QTest::newRow("entry update with a total of 0 writes payables of 0")
        << QStringList{freeBox.arg("0"), invoice.arg("ENTRADA", "2011-03-01")}
        << "UPDATE ENTRADA SET PRAZO = 1" << QString() << payables << QList<QStringList>{{"1", "0"}};
    // The total 10 * 2.5 = 25.00 reads 2500, and the 30 days come from DIA in the only term row.
    // The join on ID shows that the cost centre, with code 12 and the full amount, belongs to this
    // payable.
    QTest::newRow("entry payable and its cost centre")
        << QStringList{freeBox.arg("2.5")} << invoice.arg("ENTRADA", "2011-03-01") << QString()
        << "SELECT CAST(F.VALOR * 100 AS INTEGER), CAST(F.DATA_VENC - F.DATA AS INTEGER), F.CLASS, F.NUM_TIT,"
           " C.CODIGO, CAST(C.VALOR * 100 AS INTEGER) FROM VENC_FATURAS F JOIN CENTRO_CT_PG C ON C.ID = F.ID"
        << QList<QStringList>{{"2500", "30", "51", "321", "12", "2500"}};
}

// Write-offs, yarn orders and trimming issues: checks and numbering.
void orderRows()
{
    // The placeholders are number, sale flag and customer, filled in as text so that NULL can
    // stand for a number not given.
    const QString writeOff = QStringLiteral("INSERT INTO BAIXA (NUMERO, VENDA, COD_CLI, PRAZO, DATA, COD_FUNC)"
                                            " VALUES (%1, '%2', %3, 1, '2011-03-25', 1)");
    // The highest number is 9000000, yet the next one must be 6: numbers from 9000000 on are a
    // range of their own and do not count. The check needs the same limit, or it would find the
    // set-up row.
    QTest::newRow("write-off numbered below 9000000")
        << QStringList{writeOff.arg("5", "N", "1"), writeOff.arg("9000000", "N", "1")} << writeOff.arg("NULL", "N", "1")
        << QString() << "SELECT MAX(NUMERO) FROM BAIXA WHERE NUMERO < 9000000" << QList<QStringList>{{"6"}};
    // The insert gives 1 for customer and term; without a sale both must end up null.
    QTest::newRow("write-off without a sale drops customer and term")
        << QStringList{} << writeOff.arg("1", "N", "1") << QString() << "SELECT COD_CLI, PRAZO FROM BAIXA"
        << QList<QStringList>{{QString(), QString()}};
    QTest::newRow("sale to an unknown customer still taken")
        << QStringList{} << writeOff.arg("1", "S", "999") << QString() << "SELECT COD_CLI, PRAZO FROM BAIXA"
        << QList<QStringList>{{"999", "1"}};

    // VALOR 99 is there to be overwritten: the stored order must show 0. The placeholders are
    // number and term, of which only term 1 exists.
    const QString order = QStringLiteral("INSERT INTO PEDIDO_FIO (NUMERO, DATA, COD_PRAZO, COD_FORN, COD_FUNC, VALOR)"
                                         " VALUES (%1, '2011-03-01', %2, 1, 1, 99)");
    QTest::newRow("yarn order numbered, value cleared")
        << QStringList{} << order.arg("NULL", "1") << QString()
        << "SELECT NUMERO, CAST(VALOR AS INTEGER) FROM PEDIDO_FIO"
        << QList<QStringList>{{"1", "0"}};
    QTest::newRow("yarn order with an unknown term refused")
        << QStringList{} << order.arg("NULL", "2") << "DEF_PRAZO" << countOf("PEDIDO_FIO")
        << QList<QStringList>{{"0"}};
    // The order itself stays and only the change is refused, so the check looks for a null date
    // instead of counting orders.
    QTest::newRow("yarn order without a date refused")
        << QStringList{order.arg("1", "1")} << "UPDATE PEDIDO_FIO SET DATA = NULL" << "DEF_DATA"
        << "SELECT COUNT(*) FROM PEDIDO_FIO WHERE DATA IS NULL" << QList<QStringList>{{"0"}};
    // Order 1 names the seller in COD_FUNC, which is what keeps him from being deleted.
    QTest::newRow("seller in use stays")
        << QStringList{order.arg("1", "1")} << "DELETE FROM VENDEDORES" << "DEF_EXISTE" << countOf("VENDEDORES")
        << QList<QStringList>{{"1"}};

    // Code 2 exists only in USUARIOS and code 1 only in VENDEDORES, so the two rows show that
    // COD_FUNC is looked up among the users here.
    const QString issue = QStringLiteral("INSERT INTO AVIAMENT_SAIDA (DATA, COD_FUNC) VALUES ('2011-03-01', %1)");
    QTest::newRow("trimming issue by a user")
        << QStringList{} << issue.arg("2") << QString() << "SELECT NUMERO FROM AVIAMENT_SAIDA"
        << QList<QStringList>{{"1"}};
    QTest::newRow("trimming issue by a seller who is no user refused")
        << QStringList{} << issue.arg("1") << "DEF_USER" << countOf("AVIAMENT_SAIDA") << QList<QStringList>{{"0"}};
}

// Deletes that clean up after themselves or are refused.
void deleteGuardRows()
{
    // Only the row that matches entry, type and colour and has TIPO 'A' may go. The two that stay
    // differ from it in one field each, TIPO or COR, so a looser condition would take one of them
    // too.
    QTest::newRow("trimming item delete clears its own rows")
        << QStringList{"INSERT INTO AVIAMENT_ENTR_ITENS (ENTRADA, TIPO_AVIAM, COR) VALUES (3, 4, 5)",
                       "INSERT INTO BAIXA_PED_AVIAMENTO (ENTRADA, TIPO_FIO, COR, TIPO) VALUES (3, 4, 5, 'A')",
                       "INSERT INTO BAIXA_PED_AVIAMENTO (ENTRADA, TIPO_FIO, COR, TIPO) VALUES (3, 4, 5, 'F')",
                       "INSERT INTO BAIXA_PED_AVIAMENTO (ENTRADA, TIPO_FIO, COR, TIPO) VALUES (3, 4, 6, 'A')"}
        << "DELETE FROM AVIAMENT_ENTR_ITENS" << QString()
        << "SELECT COR, TIPO FROM BAIXA_PED_AVIAMENTO ORDER BY COR, TIPO" << QList<QStringList>{{"5", "F"}, {"6", "A"}};

    // The placeholders are BAIXADO and the present weight, against an original weight of 10. 'S'
    // with 10 is refused for the flag alone, 'N' with 4 for the weight alone, and 'N' with 10 may
    // go.
    const QString box = QStringLiteral("INSERT INTO CAIXAS (ENTRADA, NUM_CAIXA, SEQ, TIPO_FIO, COR, BAIXADO, PESO,"
                                       " PESO_ORIGINAL) VALUES (1, 2, 1, 3, 4, '%1', %2, 10)");
    const QString boxUse = QStringLiteral("INSERT INTO BAIXA_PED_COMPR_FIO (ENTRADA, NUM_CAIXA, SEQ, TIPO_FIO, COR,"
                                          " TIPO)"
                                          " VALUES (1, 2, 1, 3, 4, '%1')");
    QTest::newRow("box written off stays")
        << QStringList{box.arg("S", "10")} << "DELETE FROM CAIXAS" << "NOT_APG_CX_BX" << countOf("CAIXAS")
        << QList<QStringList>{{"1"}};
    QTest::newRow("box partly used stays")
        << QStringList{box.arg("N", "4")} << "DELETE FROM CAIXAS" << "NOT_APG_CX_BX" << countOf("CAIXAS")
        << QList<QStringList>{{"1"}};
    // Here TIPO 'F' goes and 'A' stays, the reverse of the trimming item delete above.
    QTest::newRow("box delete clears its yarn rows")
        << QStringList{box.arg("N", "10"), boxUse.arg("F"), boxUse.arg("A")} << "DELETE FROM CAIXAS" << QString()
        << "SELECT TIPO FROM BAIXA_PED_COMPR_FIO" << QList<QStringList>{{"A"}};

    // An empty name is refused, not only a null one.
    QTest::newRow("user without a name refused")
        << QStringList{} << "UPDATE USUARIOS SET NOME = ''" << "DEF_NOME" << "SELECT NOME FROM USUARIOS"
        << QList<QStringList>{{"ANA"}};
}

// Stock postings of production and the settling of a consignment.
void productionAndConsignmentRows()
{
    // The item holds colour 11 in COR1 and 42 in COR3, and product P1 has COR_PRINCIPAL 3, so the
    // stock row shows which colour a posting took.
    const QStringList production = {
        "INSERT INTO PRODUTOS (CODIGO, COR_PRINCIPAL) VALUES ('P1', 3)",
        "INSERT INTO ORDEM_SERVICO (NUMERO_OS, COD_PROD) VALUES (8, 'P1')",
        "INSERT INTO ITENS_OS (NUM_ITEM, NUMERO_OS, TAM, COR1, COR3) VALUES (70, 8, 'M', 11, 42)",
    };
    // COD_PROD 'X' differs from the order's P1 and has no row in PRODUTOS. A stock row thus tells
    // whether its product came from the order or from this row.
    const QString produced =
        QStringLiteral("INSERT INTO BAIXA_PRODUCAO2 (NUMERO, COD_PROD, QUANT, TIPO) VALUES (70, 'X', 4, 'P')");
    const QString stock =
        QStringLiteral("SELECT COD_PROD, TAM, COR, CAST(QUANT AS INTEGER) FROM ESTOQUE_DET ORDER BY QUANT");
    QTest::newRow("production posted with the order's product and colour")
        << production << produced << QString() << stock << QList<QStringList>{{"P1", "M", "42", "4"}};
    // The delete adds a row of -4 beside the insert's 4. It goes by the row's own X, with colour
    // 11, where the insert went by P1 and 42, so two rows are expected.
    QTest::newRow("production delete posted back with the row's product")
        << production + QStringList{produced} << "DELETE FROM BAIXA_PRODUCAO2" << QString() << stock
        << QList<QStringList>{{"X", "M", "11", "-4"}, {"P1", "M", "42", "4"}};
    // Emptying ESTOQUE_DET after the insert leaves only what the update posts: -4 for item 70,
    // then 4 for item 71 in its size G and colour 43.
    QTest::newRow("production moved to another item: old one posted back, new one posted")
        << production + QStringList{"INSERT INTO ITENS_OS (NUM_ITEM, NUMERO_OS, TAM, COR3) VALUES (71, 8, 'G', 43)",
                                    produced, "DELETE FROM ESTOQUE_DET"}
        << "UPDATE BAIXA_PRODUCAO2 SET NUMERO = 71" << QString() << stock
        << QList<QStringList>{{"X", "M", "11", "-4"}, {"P1", "G", "43", "4"}};
    // QUANT already is 4, but the UPDATE still fires the trigger, which has to compare old and new
    // values itself.
    QTest::newRow("production update changing nothing posts nothing")
        << production + QStringList{produced, "DELETE FROM ESTOQUE_DET"} << "UPDATE BAIXA_PRODUCAO2 SET QUANT = 4"
        << QString() << stock << QList<QStringList>{};

    // Net value 300 - 50 * (1 - 10 / 100) = 255; commission 10 % of it.
    QTest::newRow("consignment settled: instalments and commission")
        << QStringList{"INSERT INTO CONSIGNACAO (NUMERO, TIPO, DATA, COD_CLI, VALOR, CREDITO, DESCONTO, DATA_ACERTO,"
                       " COD_PRAZO, COD_VEND, TIPO_COM, COMISSAO) VALUES (12, 1, '2011-03-01', 1, 300, 50, 10,"
                       " '2011-03-10', 1, 1, '1', 10)"}
        << "UPDATE CONSIGNACAO SET DESCG = 0" << QString()
        << "SELECT (SELECT NUM_TIT || '/' || CAST(VALOR * 100 AS INTEGER) || '/' || CLASS FROM VENC_FATURAS"
           " WHERE TIPO = 5), (SELECT CAST(VALOR * 100 AS INTEGER) || '/'"
           " || CAST(DATA_VENC - CAST('2011-03-10' AS DATE) AS INTEGER) FROM VENC_VENDAS WHERE TIPO = 5),"
           " (SELECT CAST(VALOR_CRED AS INTEGER) FROM CLIENTES)"
           " FROM RDB$DATABASE"
        << QList<QStringList>{{"CS-T12/2550/10", "25500/30", "0"}};
}

} // namespace

// Qt Test runs initTestCase first and skips the other tests when it fails, so they can rely on
// both databases being there.
class TestEditionUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysThatRunNothing_data();
    void keysThatRunNothing();
    void upgradeRunsOnce();
    void sellerCodeFix_data();
    void sellerCodeFix();
    void upgradedDefinitions_data();
    void upgradedDefinitions();
    void failingBatch_data();
    void failingBatch();
    void fieldExists_data();
    void fieldExists();

private:
    std::unique_ptr<TestInstallation> m_installation;
    // Never upgraded itself; the cases copy it, and fieldExists opens it without a key.
    std::unique_ptr<TempFirebirdDatabase> m_store;
    // Only copied after initTestCase, so every row of upgradedDefinitions starts from the same
    // upgraded state.
    std::unique_ptr<TempFirebirdDatabase> m_upgraded;
};

void TestEditionUpgrade::initTestCase()
{
    // openAs passes no user or password, so the settings have to be in place before the first
    // window opens a database.
    m_installation = std::make_unique<TestInstallation>();
    m_installation->writeSettings("[Local]\nUser=" + TempFirebirdDatabase::user().toLatin1()
                                  + "\nPassword=" + TempFirebirdDatabase::password().toLatin1() + "\n");
    QVERIFY_STARTS(m_store = std::make_unique<TempFirebirdDatabase>(editionStoreSchema()));
    QVERIFY_STARTS(m_upgraded = std::make_unique<TempFirebirdDatabase>(editionStoreSchema()));
    {
        // The window is closed and gone before the file is used again, so no copy is taken from a
        // database still in use.
        Taguarde window(nullptr);
        QCOMPARE(openAs(window, m_upgraded->path(), EditionKey), QString());
        window.IBDatabase1.close();
    }
    // Added after the upgrade, so its data fixes never see these rows.
    m_upgraded->execute(BaseRows);
}

void TestEditionUpgrade::keysThatRunNothing_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("set-up check, no key") << QString();
    QTest::newRow("head office") << QStringLiteral("QUORELMATRIZ");
    QTest::newRow("branches") << QStringLiteral("QUORELFILIAIS");
    // The key is compared exactly: neither a difference in case nor an added blank may start the
    // upgrade.
    QTest::newRow("edition key in lower case") << QStringLiteral("morvelmatriz");
    QTest::newRow("edition key with a trailing blank") << QStringLiteral("MORVELMATRIZ ");
}

void TestEditionUpgrade::keysThatRunNothing()
{
    QFETCH(QString, key);

    DatabaseCopy store(m_store->path());
    Taguarde window(nullptr);
    // The serial changes when the transaction is used for the marker question, as upgradeRunsOnce
    // shows. If it is unchanged after the open, not even that question was asked.
    const quint64 marker = window.IBTransaction3.serial();
    QCOMPARE(openAs(window, store.path(), key), QString());

    QVERIFY(window.IBDatabase1.connected());
    QCOMPARE(window.IBTransaction3.serial(), marker);
    QVERIFY(!window.QUECON2.active());
    QVERIFY(window.IBScript1.script().isEmpty());
    QVERIFY(!window.IBTransaction1.active());
    window.IBDatabase1.close();
    QVERIFY(!store.hasColumn("CLIENTES", "CPF_CONTATO"));
    // The upgrade creates this procedure, so its absence shows that no definitions ran either.
    QCOMPARE(store.value("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'BLOQUEIA_CLIENTE'"),
             QStringLiteral("0"));
}

// Opens one copy twice with the edition key: the first open must do all the work, the second none.
void TestEditionUpgrade::upgradeRunsOnce()
{
    DatabaseCopy store(m_store->path());
    Taguarde window(nullptr);
    QCOMPARE(openAs(window, store.path(), EditionKey), QString());

    QVERIFY(window.IBDatabase1.connected());
    QVERIFY(!window.IBTransaction1.active());
    QVERIFY(!window.IBTransaction3.active());
    // Trigger and procedure bodies contain semicolons, so a script defining them needs another
    // terminator for a while. The usual one has to be back for the next script.
    QCOMPARE(window.IBScript1.terminator(), QStringLiteral(";"));
    window.IBDatabase1.close();

    // Read on an attachment of its own: only committed work shows.
    QVERIFY(store.hasColumn("CLIENTES", "CPF_CONTATO"));
    QVERIFY(store.hasColumn("CLIENTES", "DATA_NASC_CONT"));
    QVERIFY(store.hasColumn("PAGAMENTOS_FORN", "PREV_PAGTO"));
    // Codes 3, 5 and 10 are the TIPO values that payables of returned cheques, consignments and
    // entries carry in the rows above.
    const QList<QStringList> kinds = {
        {"1", "NOTA ENTRADA"}, {"2", "ORC.COMPRA"},   {"3", "CHEQUE DEV."},    {"4", "NOTA PUBL."},
        {"5", "CONSIGNACAO"},  {"8", "ORDEM SST"},    {"10", "ENTRADA FIOS"},  {"11", "ENTRADA CONES"},
        {"13", "AVIAMENTOS"},
    };
    QCOMPARE(store.rows("SELECT CODIGO, DESCRICAO FROM TIPO_CTA_PAGAR ORDER BY CODIGO"), kinds);
    // EXTRACT gives plain numbers, hence a day of 4 and not 04. The two dates are DATA_CAD and
    // DATA_ALT.
    const QString dates = QStringLiteral("2010-11-4 2010-11-4");
    // Compared letter for letter with what the upgrade stores, so a changed spelling has to be
    // changed on both sides.
    const QList<QStringList> rights = {
        {"1", QStringLiteral("Geraração de Cobranças"), "W", dates},
        {"1", QStringLiteral("Gerenciar Retorno das Cobrança"), "W", dates},
        {"1", QStringLiteral("Manutenção de Títulos em Aberto e Protestados"), "W", dates},
    };
    QCOMPARE(store.rows("SELECT COD_USER, PARAMETRO, TIPO,"
                        " EXTRACT(YEAR FROM DATA_CAD) || '-' || EXTRACT(MONTH FROM DATA_CAD) || '-'"
                        " || EXTRACT(DAY FROM DATA_CAD) || ' ' || EXTRACT(YEAR FROM DATA_ALT) || '-'"
                        " || EXTRACT(MONTH FROM DATA_ALT) || '-' || EXTRACT(DAY FROM DATA_ALT)"
                        " FROM ACESSOS_USER ORDER BY PARAMETRO"),
             rights);
    // Every trigger switched off for a data fix is on again; the new one
    // fires before a delete, and a body-only redefinition kept its event.
    QCOMPARE(store.value("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$TRIGGER_INACTIVE = 1"),
             QStringLiteral("0"));
    // Type 5 is BEFORE DELETE and type 6 is AFTER DELETE. TRIM takes off the blanks that pad
    // system names.
    QCOMPARE(store.rows("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_TYPE FROM RDB$TRIGGERS"
                        " WHERE RDB$TRIGGER_NAME IN ('BD_AVIAMENT_ENTR_ITENS', 'AD_BAIXA_PRODUCAO2')"
                        " ORDER BY 1"),
             (QList<QStringList>{{"AD_BAIXA_PRODUCAO2", "6"}, {"BD_AVIAMENT_ENTR_ITENS", "5"}}));

    // The marker column is there now: the next open asks for it and stops.
    window.IBScript1.setScript({QStringLiteral("-- left alone")});
    const quint64 marker = window.IBTransaction3.serial();
    QCOMPARE(openAs(window, store.path(), EditionKey), QString());
    QVERIFY(window.IBTransaction3.serial() != marker);
    QVERIFY(!window.IBTransaction3.active());
    QVERIFY(!window.QUECON2.active());
    // A batch would have put its own statements in place of this line.
    QCOMPARE(window.IBScript1.script(), QStringList{QStringLiteral("-- left alone")});
    window.IBDatabase1.close();
    QCOMPARE(store.value("SELECT COUNT(*) FROM ACESSOS_USER"), QStringLiteral("3"));
}

void TestEditionUpgrade::sellerCodeFix_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<bool>("sellers");

    const QString plain = QStringLiteral("(NUMERO, COD_FUNC) VALUES (%1, %2)");
    // These rows ask for payables, so an update trigger that fires during the fix would leave
    // traces in VENC_FATURAS.
    const QString generated = QStringLiteral("(NUMERO, NUMERO_NF, GERA, COD_FORN, PRAZO, COD_FUNC)"
                                             " VALUES (%1, 500, 'S', 1, 1, %2)");
    QTest::newRow("PEDIDO_FIO") << "PEDIDO_FIO" << plain << true;
    QTest::newRow("ENTRADA, payables generated") << "ENTRADA" << generated << true;
    QTest::newRow("AVIAMENT_ENTR") << "AVIAMENT_ENTR" << generated << true;
    QTest::newRow("BAIXA") << "BAIXA" << plain << true;
    QTest::newRow("AVIAMENT_SAIDA") << "AVIAMENT_SAIDA" << plain << true;
    QTest::newRow("PEDIDO_FIO without sellers") << "PEDIDO_FIO" << plain << false;
    QTest::newRow("ENTRADA without sellers") << "ENTRADA" << generated << false;
}

// The upgrade replaces the user code in COD_FUNC by the code of the seller whose COD_USR it is.
// Four old rows cover a user with two sellers, one with a single seller, an unknown user and null.
void TestEditionUpgrade::sellerCodeFix()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(bool, sellers);

    DatabaseCopy store(m_store->path());
    // Rows without a date: the redefined update checks would refuse them, so
    // the fix only goes through while they are off.
    const QStringList codes = {"100", "200", "42", "NULL"};
    QStringList setUp = {
        QStringLiteral("INSERT INTO DIAS_PRAZO (COD_PRZ, NUMERO, DIA, QUANT) VALUES (1, 1, 30, 1)"),
        QStringLiteral("INSERT INTO CAIXAS (ENTRADA, NUM_CAIXA, PESO_ORIGINAL, PRECO) VALUES (1, 1, 10, 3)"),
    };
    // User 100 has sellers 7 and 5, the higher one stored first, so taking the first row found
    // would give 7. Seller 3 belongs to a user no row names and has the lowest code of all.
    if (sellers) {
        setUp << QStringLiteral("INSERT INTO VENDEDORES (CODIGO, COD_USR) VALUES (7, 100)")
              << QStringLiteral("INSERT INTO VENDEDORES (CODIGO, COD_USR) VALUES (5, 100)")
              << QStringLiteral("INSERT INTO VENDEDORES (CODIGO, COD_USR) VALUES (9, 200)")
              << QStringLiteral("INSERT INTO VENDEDORES (CODIGO, COD_USR) VALUES (3, 300)");
    }
    // arg() fills the lowest placeholder left, so the row number goes in first and the code
    // second.
    for (qsizetype i = 0; i < codes.size(); ++i)
        setUp << QStringLiteral("INSERT INTO %1 ").arg(table) + insert.arg(i + 1).arg(codes[i]);
    store.execute(setUp);

    Taguarde window(nullptr);
    QCOMPARE(openAs(window, store.path(), EditionKey), QString());
    window.IBDatabase1.close();

    // 100 becomes 5, the lower of its two sellers, and 200 becomes 9. 42 and null match nobody and
    // fall back to 3, the lowest code. Without any sellers all four end up null.
    const QList<QStringList> fixed = sellers ? QList<QStringList>{{"5"}, {"9"}, {"3"}, {"3"}}
                                             : QList<QStringList>{{QString()}, {QString()}, {QString()}, {QString()}};
    QCOMPARE(store.rows(QStringLiteral("SELECT COD_FUNC FROM %1 ORDER BY NUMERO").arg(table)), fixed);
    // The box gives entry 1 a total of 10 * 3 = 30, so a trigger left on during the fix would have
    // had a payable to write.
    QCOMPARE(store.value("SELECT COUNT(*) FROM VENC_FATURAS"), QStringLiteral("0"));
}

// newRow adds to the table of the data function now running, so the helpers need no argument. The
// columns must be declared first and in the order in which the rows stream their values.
void TestEditionUpgrade::upgradedDefinitions_data()
{
    QTest::addColumn<QStringList>("setUp");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QList<QStringList>>("expected");

    chequeRows();
    entryRows();
    orderRows();
    deleteGuardRows();
    productionAndConsignmentRows();
}

void TestEditionUpgrade::upgradedDefinitions()
{
    QFETCH(QStringList, setUp);
    QFETCH(QString, action);
    QFETCH(QString, error);
    QFETCH(QString, check);
    QFETCH(QList<QStringList>, expected);

    DatabaseCopy store(m_upgraded->path());
    // Runs outside errorOf, so an exception raised by the set-up cannot pass for the one the
    // action must raise.
    store.execute(setUp);
    // Rows with an empty action only read a result, such as the entry sums.
    const QString raised = action.isEmpty() ? QString() : errorOf([&] { store.execute({action}); });
    if (error.isEmpty())
        QVERIFY2(raised.isEmpty(), qPrintable(raised));
    else
        QVERIFY2(raised.contains(error), qPrintable(raised));
    // Also checked after a refused action, to show that it left the data as it was.
    QCOMPARE(store.rows(check), expected);
}

// breakage damages the copy beforehand and failsOn must appear in the error. pending, marked and
// sellerCode describe the store after the failure. againFailsOn belongs to a second open and is
// empty when that one must succeed.
void TestEditionUpgrade::failingBatch_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("failsOn");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("sellerCode");
    QTest::addColumn<QString>("againFailsOn");

    // Fails before any data work, so nothing is pending. Without the marker the next open starts
    // over and stops at the same trigger.
    QTest::newRow("trigger to redefine missing")
        << "DROP TRIGGER BD_VENDEDORES" << "BD_VENDEDORES" << false << false << "100" << "BD_VENDEDORES";
    // Definitions are committed as they run, so BLOQUEIA_CLIENTE stays behind. The next open
    // starts from the beginning, since there is no marker, and already fails on creating that
    // procedure.
    QTest::newRow("called procedure missing, before the marker")
        << "DROP PROCEDURE PEGA_NUM_TIT" << "PEGA_NUM_TIT" << true << false << "100" << "BLOQUEIA_CLIENTE";
    // The marker is already committed, so the next open stops at it without an error. The seller
    // fix is still pending, so other attachments read 100.
    QTest::newRow("table to create there already, after the marker")
        << "CREATE TABLE TIPO_CTA_PAGAR (CODIGO INTEGER)" << "TIPO_CTA_PAGAR" << true << true << "100" << QString();
    // The first batch is committed with its seller fix, so user 100 already reads as seller 3.
    QTest::newRow("second batch, first one committed")
        << "DROP PROCEDURE INSERE_ESTOQUE_DET" << "INSERE_ESTOQUE_DET" << true << true << "3" << QString();
}

void TestEditionUpgrade::failingBatch()
{
    QFETCH(QString, breakage);
    QFETCH(QString, failsOn);
    QFETCH(bool, pending);
    QFETCH(bool, marked);
    QFETCH(QString, sellerCode);
    QFETCH(QString, againFailsOn);

    DatabaseCopy store(m_store->path());
    store.execute({breakage, QStringLiteral("INSERT INTO VENDEDORES (CODIGO, COD_USR) VALUES (3, 100)"),
                   QStringLiteral("INSERT INTO PEDIDO_FIO (NUMERO, COD_FUNC) VALUES (1, 100)")});
    Taguarde window(nullptr);

    const QString raised = openAs(window, store.path(), EditionKey);
    QVERIFY2(raised.contains(failsOn), qPrintable(raised));
    QVERIFY(window.IBDatabase1.connected());
    // Needed after a failure too, because the same window runs the script again below.
    QCOMPARE(window.IBScript1.terminator(), QStringLiteral(";"));
    // Definitions before the failing statement are committed; the data work
    // of the batch waits uncommitted.
    QCOMPARE(window.IBTransaction1.active(), pending);
    // These reads use an attachment of their own while the window is still connected, so they see
    // committed work only.
    QVERIFY(store.value("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'BI_PEDIDO_FIO'")
                .contains(QLatin1String("DEF_PRAZO")));
    QCOMPARE(store.value("SELECT COD_FUNC FROM PEDIDO_FIO"), sellerCode);
    QCOMPARE(store.hasColumn("CLIENTES", "CPF_CONTATO"), marked);
    // Closing rolls back what the batch left uncommitted.
    window.IBDatabase1.close();
    // The value must be the same as before closing: a close that committed the pending fix would
    // turn 100 into 3.
    QCOMPARE(store.value("SELECT COD_FUNC FROM PEDIDO_FIO"), sellerCode);

    // The damage is still in the store, so this open succeeds only where the marker stops it
    // before the script.
    const QString again = openAs(window, store.path(), EditionKey);
    if (againFailsOn.isEmpty()) {
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QVERIFY(!window.IBTransaction1.active());
    } else {
        QVERIFY2(again.contains(againFailsOn), qPrintable(again));
    }
    window.IBDatabase1.close();
}

void TestEditionUpgrade::fieldExists_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("exists");

    QTest::newRow("upper case") << "MOTIVO" << "CLIENTES" << true;
    // The system tables hold both names in upper case, so FieldExists has to convert what it is
    // given.
    QTest::newRow("lower case") << "motivo" << "clientes" << true;
    QTest::newRow("mixed case") << "Motivo" << "Clientes" << true;
    QTest::newRow("marker before the upgrade") << "CPF_CONTATO" << "CLIENTES" << false;
    // Column and table both exist, but not together, so a search by column name alone would
    // wrongly say yes.
    QTest::newRow("column of another table") << "MOTIVO" << "VENDEDORES" << false;
    QTest::newRow("no such table") << "MOTIVO" << "NAO_EXISTE" << false;
}

void TestEditionUpgrade::fieldExists()
{
    QFETCH(QString, column);
    QFETCH(QString, table);
    QFETCH(bool, exists);

    Taguarde window(nullptr);
    // Without a key the open runs nothing and the question only reads, so the shared store can be
    // used without a copy.
    QCOMPARE(openAs(window, m_store->path(), QString()), QString());
    QCOMPARE(window.FieldExists(column, table), exists);
    // Query and transaction must be closed again whether the column was found or not.
    QVERIFY(!window.QUECON2.active());
    QVERIFY(!window.IBTransaction3.active());
    window.IBDatabase1.close();
}

QTEST_MAIN(TestEditionUpgrade)
#include "tst_EditionUpgrade.moc"
