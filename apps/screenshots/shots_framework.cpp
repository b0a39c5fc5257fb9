/*
 * Pictures the bare form of the screen framework and the message window with a set of texts and
 * button combinations. Neither shot needs a database. Texts are looked up while the windows are
 * being built, so the language and the translations must be installed before either function runs.
 */
#include "framework/C_Form5.h"
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "screenshots/camera.h"

#include <QCoreApplication>
#include <QLabel>

namespace vorna::screenshots {

namespace {

// A bare descendant, as a new screen starts out.
class TF_Example : public TF_Single_Form5
{
public:
    TF_Example()
    {
        // Read once, at construction; a later change of language would not reach this form.
        setWindowTitle(sample("Exemplo", "Ejemplo", "Example"));
        auto* text = new QLabel(sample("Área da tela", "Área de la pantalla", "Screen area"));
        text->setAlignment(Qt::AlignCenter);
        addClientWidget(text);
    }
};

} // namespace

void shootSingleForm5(Camera& camera)
{
    FormPtr<TF_Example> form(TF_Global_Form5::Create<TF_Example>());
    camera.take(form.get(), QStringLiteral("TF_Single_Form5"));
}

void shootMessageWindow(Camera& camera)
{
    TF_ImpressaoEtiquetasMensagem window;
    // The label screen's messages, as it says them in the active language.
    const auto screenText = [](const char* context, const char* text) {
        // translate returns the source text itself when no translation is installed for it.
        return QCoreApplication::translate(context, text);
    };
    // name becomes the end of the file name, so it must be unique or one picture would overwrite
    // another.
    const struct
    {
        const char* name;
        QString message;
        bool sim, nao;
    } messages[] = {
        {"codigo_invalido", screenText("TF_ConsultaEtiqueta", "Código de barra inválido !"), false, false},
        {"caixa_nao_localizada", screenText("TF_ConsultaEtiqueta", "Caixa não localizada !"), false, false},
        {"porta_leitor",
         screenText("TF_ConsultaEtiqueta", "Não foi possível iniciar o leitor na porta: ") +
             QStringLiteral("COM1"),
         false, false},
        {"sem_historico_enderecamento",
         screenText("TF_ConsultaEtiquetaEnderecamento", "Etiqueta sem Histórico de Endereçamento!"), false,
         false},
        {"sim_ok_nao", sample("Confirma?", "¿Confirma?", "Confirm?"), true, true},
    };
    for (const auto& m : messages) {
        // One window serves every message, so the text and all three buttons are set each time;
        // otherwise the previous message's state would remain.
        window.Label1->clear();
        window.Panel1->setText(m.message);
        window.SpeedButton2->setVisible(m.sim);
        window.SpeedButton3->setVisible(m.nao);
        window.SpeedButton1->setVisible(true);
        camera.take(&window, QStringLiteral("TF_ImpressaoEtiquetasMensagem_") + QLatin1String(m.name));
    }
}

} // namespace vorna::screenshots
