#include "C_Form5.h"
#include "U_ImpressaoEtiquetasMensagem.h"
#include "camera.h"

#include <QLabel>

namespace vorna::screenshots {

namespace {

// A bare descendant, as a new screen starts out.
class TF_Example : public TF_Single_Form5
{
public:
    TF_Example()
    {
        setWindowTitle(QStringLiteral("Exemplo"));
        auto* text = new QLabel(QStringLiteral("Área da tela"));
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
    const struct
    {
        const char* name;
        QString message;
        bool sim, nao;
    } messages[] = {
        {"codigo_invalido", QStringLiteral("Código de barra inválido !"), false, false},
        {"caixa_nao_localizada", QStringLiteral("Caixa não localizada !"), false, false},
        {"porta_leitor", QStringLiteral("Não foi possível iniciar o leitor na porta: COM1"), false, false},
        {"sem_historico_enderecamento", QStringLiteral("Etiqueta sem Histórico de Endereçamento!"), false,
         false},
        {"sim_ok_nao", QStringLiteral("Confirma?"), true, true},
    };
    for (const auto& m : messages) {
        window.Label1->clear();
        window.Panel1->setText(m.message);
        window.SpeedButton2->setVisible(m.sim);
        window.SpeedButton3->setVisible(m.nao);
        window.SpeedButton1->setVisible(true);
        camera.take(&window, QStringLiteral("TF_ImpressaoEtiquetasMensagem_") + QLatin1String(m.name));
    }
}

} // namespace vorna::screenshots
